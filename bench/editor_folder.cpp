// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening big folders in the editor while a probe watches the event loop. The probe is a 1 ms
// timer, so it ticks about every millisecond while the loop is free; the longest gap between two
// ticks is the longest the window stood still (to within that millisecond). A 0 ms timer would
// tick on every pass, but it keeps the loop busy, and on one core it takes half the time the
// folder's reading has, which the window at rest never does. The probe runs in a plain event loop
// (QTest's waits sleep between looks) and starts before the open, so the open call's own time
// counts as a stall too.
#include "editor_bench.h"

#include "open_folder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <optional>

namespace bench {
namespace {

// How long to keep watching after the lists are complete, for layout and painting done late.
constexpr qint64 kSettleNs = 300'000'000;
constexpr int kGiveUpMs = 60000;
// Ticks the probe lets pass before the open, so the loop is settled when it starts.
constexpr int kWarmTicks = 50;

double ms(qint64 ns) {
    return double(ns) / 1e6;
}

// What the two lists hold once `folder` is open: its files matching "*.bmp", and the folders
// from the top down to it followed by its subfolders.
struct Expected {
    int files = 0;
    int folders = 0;
};

// Counted one entry at a time, so nothing big is held and then let go at once: 100,000 file infos
// freed together leave glibc's heap of the thread that held them full of small free blocks, and
// the next thread to take that heap over tidies them all up in its first allocation (here a
// thread the raster painter starts for its fills, while the window waits for it).
int countIn(const QString& folder, const QStringList& patterns, QDir::Filters filters) {
    int count = 0;
    for (QDirIterator entries(folder, patterns, filters); entries.hasNext(); entries.next())
        ++count;
    return count;
}

Expected expectedFor(const QString& folder) {
    Expected expected;
    expected.files = countIn(folder, {QStringLiteral("*.bmp")}, QDir::Files);
    expected.folders = countIn(folder, {}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (QDir dir(folder);; ++expected.folders) {
        if (!dir.cdUp()) {
            ++expected.folders;
            break;
        }
    }
    return expected;
}

int rows(const QWidget& window, const char* name) {
    const auto* view = window.findChild<QAbstractItemView*>(QString::fromLatin1(name));
    return view && view->model() ? view->model()->rowCount(view->rootIndex()) : -1;
}

// Watches the event loop and the window: every gap between passes of the loop, the first paint
// of the window, and the moment both lists hold what they should.
class Probe : public QObject {
public:
    explicit Probe(const Expected& expected)
        : expected_(expected) {
        ticker_.setTimerType(Qt::PreciseTimer);
        ticker_.setInterval(1);
        QObject::connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
        clock_.start();
        ticker_.start();
    }

    // Runs the loop until the lists are complete and settled; false when they never are.
    bool run(QWidget& window, const std::function<void()>& open) {
        window_ = &window;
        open_ = open;
        // Any part of the window: going back to a small folder repaints only the lists.
        qApp->installEventFilter(this);
        QTimer::singleShot(kGiveUpMs, &loop_, [this] { loop_.exit(1); });
        const bool complete = loop_.exec() == 0;
        // Done watching: the gaps of a later probe's run are not this one's.
        ticker_.stop();
        qApp->removeEventFilter(this);
        return complete;
    }

    qint64 now() const { return clock_.nsecsElapsed(); }

    qint64 longestGap = 0;
    qint64 longestGapAt = 0;
    qint64 openedAt = -1;
    qint64 openCall = -1;
    qint64 paintedAt = -1;
    qint64 completeAt = -1;
    int ticks = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && paintedAt < 0 && watched->isWidgetType() &&
            (watched == window_ || window_->isAncestorOf(static_cast<QWidget*>(watched))))
            paintedAt = now();
        return QObject::eventFilter(watched, event);
    }

private:
    void tick() {
        const qint64 at = now();
        if (last_ >= 0 && at - last_ > longestGap) {
            longestGap = at - last_;
            longestGapAt = last_;
        }
        last_ = at;
        ++ticks;
        if (open_ && ticks == kWarmTicks) {
            // Only what comes after the open counts.
            longestGap = 0;
            longestGapAt = 0;
            openedAt = now();
            open_();
            openCall = now() - openedAt;
            last_ = openedAt;
            return;
        }
        if (!window_ || (open_ && ticks < kWarmTicks))
            return;
        if (completeAt < 0 && paintedAt >= 0 && rows(*window_, "File1") == expected_.files &&
            rows(*window_, "Dir1") == expected_.folders)
            completeAt = at;
        if (completeAt >= 0 && at - completeAt > kSettleNs)
            loop_.exit(0);
    }

    Expected expected_;
    QElapsedTimer clock_;
    QTimer ticker_;
    QEventLoop loop_;
    QWidget* window_ = nullptr;
    std::function<void()> open_;
    qint64 last_ = -1;
};

int missed(const QWidget& window, const Expected& expected) {
    std::fprintf(stderr, "bench_editor: File1 showed %d of %d files, Dir1 %d of %d folders\n",
                 rows(window, "File1"), expected.files, rows(window, "Dir1"), expected.folders);
    return 1;
}

} // namespace

int benchFolder(const QString& folder) {
    platform::ScriptedMessageBox box;
    EditorWindow window(box);
    const Expected start = expectedFor(QDir::currentPath());
    // The start folder first, so the open below is the only thing left to wait for.
    {
        Probe settle(start);
        window.show();
        if (!settle.run(window, {}))
            return missed(window, start);
    }
    const Expected expected = expectedFor(folder);
    Probe probe(expected);
    auto* open = window.findChild<editor::OpenFolder*>();
    // The folder opens as a double-click in Dir1 opens it, and both lists follow it.
    const bool complete = probe.run(window, [&] { open->open(folder); });
    if (!complete)
        return missed(window, expected);
    // And back to the small folder, letting go of the big one.
    Probe back(start);
    if (!back.run(window, [&] { open->open(QDir::currentPath()); }))
        return missed(window, start);
    report("folder_files", expected.files);
    report("folder_folders", expected.folders);
    report("folder_longest_stall_ms", ms(probe.longestGap));
    report("folder_longest_stall_starts_ms", ms(probe.longestGapAt - probe.openedAt));
    report("folder_open_call_ms", ms(probe.openCall));
    report("folder_complete_ms", ms(probe.completeAt - probe.openedAt));
    report("folder_leave_stall_ms", ms(back.longestGap));
    return 0;
}

int benchStart() {
    const Expected expected = expectedFor(QDir::currentPath());
    platform::ScriptedMessageBox box;
    // The probe's clock starts before the window is made; its first tick comes once the loop runs.
    std::optional<Probe> probe;
    probe.emplace(expected);
    const qint64 made = probe->now();
    EditorWindow window(box);
    const qint64 constructed = probe->now() - made;
    window.show();
    if (!probe->run(window, {}))
        return missed(window, expected);
    report("start_files", expected.files);
    report("start_folders", expected.folders);
    report("start_constructor_ms", ms(constructed));
    report("start_painted_ms", ms(probe->paintedAt - made));
    report("start_complete_ms", ms(probe->completeAt - made));
    report("start_longest_stall_ms", ms(probe->longestGap));
    return 0;
}

} // namespace bench
