// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Adding to a full-size list and saving it, through the editor window's own controls.
#include "editor_bench.h"

#include "file_list.h"
#include "open_folder.h"
#include "picture_table.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>

#include <cstdio>

namespace bench {
namespace {

// Each figure is reported for this many runs, after one run that warms up.
constexpr int kAddRuns = 21;
constexpr int kSaveRuns = 11;

// Nanoseconds keep the fraction: 1,234,567 ns gives 1.234567, where elapsed() would give a whole
// 1.
double millisecondsSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Selects the row whose text is `name` and tells whether the list then reports it as its file. The
// row is looked up afresh each time, since a plain QModelIndex must not be kept while the model
// changes.
bool selectFile(editor::FileList& list, const QString& name) {
    const auto find = [&] {
        const QAbstractItemModel* model = list.model();
        for (int row = 0; row < model->rowCount(list.rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, list.rootIndex());
            if (index.data().toString() == name)
                return index;
        }
        return QModelIndex();
    };
    // The wait keeps processing events, so a folder still being read can go on filling the list.
    if (!QTest::qWaitFor([&] { return find().isValid(); }, 10000))
        return false;
    // The previous run can leave this very row selected. Clearing first makes selecting it a real
    // change, so the selection signals fire on every run.
    list.selectionModel()->clear();
    list.selectionModel()->setCurrentIndex(find(), QItemSelectionModel::ClearAndSelect);
    return list.fileName() == name;
}

} // namespace

// Times clicks on Command1 that bring the list to exactly kMaxEntries. It starts one short and
// each run takes the new entry off again, so with 32767 every click goes from 32766 to 32767.
int benchAdd(const QString& folder) {
    platform::ScriptedMessageBox box;
    EditorWindow window(box);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.fill(sampleEntries(picture_table::kMaxEntries - 1));
    auto* file1 = window.findChild<editor::FileList*>(QStringLiteral("File1"));
    auto* command1 = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    // The folder opens as a double-click in Dir1 opens it, and both lists follow it.
    window.findChild<editor::OpenFolder*>()->open(folder);

    std::vector<double> handler;
    std::vector<double> withPaint;
    for (int run = 0; run < kAddRuns + 1; ++run) {
        if (!selectFile(*file1, QStringLiteral("new.bmp")) || !command1->isEnabled()) {
            std::fprintf(stderr, "bench_editor: cannot select the bitmap in %s\n",
                         qPrintable(folder));
            return 1;
        }
        // Painting left over from the selection and from the last run's removal is done here,
        // before the clock starts.
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        command1->click();
        const double clicked = millisecondsSince(timer);
        QCoreApplication::processEvents();
        // Same timer as the click, so this figure includes the handler's time.
        const double painted = millisecondsSince(timer);
        // A click that added nothing or raised a box would be timing something other than an add,
        // so it ends the bench.
        if (window.count() != picture_table::kMaxEntries || !box.shown.isEmpty()) {
            std::fprintf(stderr, "bench_editor: the add did not add (%d entries, %lld boxes)\n",
                         window.count(), qlonglong(box.shown.size()));
            return 1;
        }
        if (run > 0) {
            handler.push_back(clicked);
            withPaint.push_back(painted);
        }
        window.dropLast();
    }
    reportRuns("add_handler_ms", handler);
    reportRuns("add_with_paint_ms", withPaint);
    return 0;
}

// Times one replacement two ways, through the table module alone and then through the window's
// Save, so that the two can be compared on equal entries.
int benchSave(int count) {
    const QStringList entries = sampleEntries(count);
    std::vector<double> module;
    for (int run = 0; run < kSaveRuns + 1; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The temporary table is destroyed at the end of this statement, so both opening it and
        // letting it go are in the measured time.
        picture_table::PictureTable::open().replaceAll(entries);
        if (run > 0)
            module.push_back(millisecondsSince(timer));
    }

    platform::ScriptedMessageBox box;
    EditorWindow window(box);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.fill(entries);
    QAction* save = window.findChild<QAction*>(QStringLiteral("Save"));
    // The action as the user meets it: from the answer Yes to the table on disk (the commit has
    // synced it when the handler returns), and the whole handler, opening the table included.
    std::vector<double> fromYes;
    std::vector<double> editorSave;
    QElapsedTimer answered;
    // Restarted when a box is shown, so sinceYes leaves out what the handler did before asking.
    box.onShow = [&](const platform::ScriptedMessageBox::Shown&) { answered.start(); };
    for (int run = 0; run < kSaveRuns + 1; ++run) {
        // The record is emptied and the answer lined up before the trigger, because the handler
        // asks during that call and the check below wants exactly one box per run.
        box.shown.clear();
        box.answer({platform::id::Yes});
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        save->trigger();
        const double took = millisecondsSince(timer);
        const double sinceYes = millisecondsSince(answered);
        if (box.shown.size() != 1 ||
            box.shown.at(0).text != QStringLiteral("Are You Positive You Want To Save?")) {
            std::fprintf(stderr, "bench_editor: Save asked %lld boxes\n",
                         qlonglong(box.shown.size()));
            return 1;
        }
        if (run > 0) {
            editorSave.push_back(took);
            fromYes.push_back(sinceYes);
        }
    }
    // Read back through a newly opened table. The row count and the last row's text are compared,
    // not every row.
    const auto rows = picture_table::PictureTable::open().rows();
    if (rows.size() != std::size_t(entries.size()) || rows.back().pictures != entries.back()) {
        std::fprintf(stderr, "bench_editor: the table holds %zu rows after Save\n", rows.size());
        return 1;
    }
    reportRuns("save_module_ms", module);
    reportRuns("save_editor_ms", editorSave);
    reportRuns("save_from_yes_ms", fromYes);
    return 0;
}

int writeSaveScript(const QString& path, int count) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    const QStringList entries = sampleEntries(count);
    // One transaction holds the delete and the inserts; without it SQLite would commit each INSERT
    // on its own.
    QByteArray sql("BEGIN;\nDELETE FROM Quibbetizer;\n");
    for (int i = 0; i < entries.size(); ++i) {
        QString text = entries.at(i);
        // A quote inside an SQL literal is written twice: it's becomes it''s.
        text.replace(QLatin1Char('\''), QLatin1String("''"));
        sql += "INSERT INTO Quibbetizer (Pictures, Number) VALUES ('" + text.toUtf8() + "', " +
               QByteArray::number(i) + ");\n";
    }
    sql += "COMMIT;\n";
    // An error makes write() return -1, which fails this comparison too.
    return file.write(sql) == sql.size() ? 0 : 1;
}

} // namespace bench
