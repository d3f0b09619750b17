// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a folder of many bitmaps in File1 while a 1 ms timer watches the event loop: the
// longest gap between its ticks is the longest the window stood still.
#include "editor_bench.h"

#include "directory_list.h"
#include "file_list.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace bench {
namespace {

// How long to keep watching after the list is complete, for sorting and layout done late.
constexpr qint64 kSettleMs = 500;
constexpr qint64 kGiveUpMs = 60000;

} // namespace

int benchFolder(const QString& folder) {
    platform::ScriptedMessageBox box;
    EditorWindow window(box);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(100);
    auto* dir1 = window.findChild<editor::DirectoryList*>(QStringLiteral("Dir1"));
    auto* file1 = window.findChild<editor::FileList*>(QStringLiteral("File1"));
    const int expected = int(QDir(folder).entryList(QDir::Files).size());

    QElapsedTimer clock;
    qint64 lastTick = -1;
    qint64 longestGap = 0;
    qint64 longestGapAt = 0;
    qint64 openTook = -1;
    qint64 completeAt = -1;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastTick >= 0 && now - lastTick > longestGap) {
            longestGap = now - lastTick;
            longestGapAt = lastTick;
        }
        lastTick = now;
        if (completeAt < 0 && file1->model()->rowCount(file1->rootIndex()) == expected)
            completeAt = now;
    });
    QTimer::singleShot(0, [&] {
        const qint64 before = clock.nsecsElapsed();
        dir1->setPath(folder);
        openTook = clock.nsecsElapsed() - before;
    });
    clock.start();
    ticker.start();
    const bool complete = QTest::qWaitFor(
        [&] { return completeAt >= 0 && clock.nsecsElapsed() - completeAt > kSettleMs * 1000000; },
        int(kGiveUpMs));
    ticker.stop();
    if (!complete) {
        std::fprintf(stderr, "bench_editor: File1 showed %d of %d files\n",
                     file1->model()->rowCount(file1->rootIndex()), expected);
        return 1;
    }
    report("folder_files", expected);
    report("folder_longest_stall_ms", double(longestGap) / 1e6);
    report("folder_longest_stall_starts_ms", double(longestGapAt) / 1e6);
    report("folder_open_call_ms", double(openTook) / 1e6);
    report("folder_complete_ms", double(completeAt) / 1e6);
    return 0;
}

} // namespace bench
