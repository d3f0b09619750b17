// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// bench_editor add FOLDER | save [COUNT] | save-script FILE [COUNT] | folder FOLDER | start
// Prints "name value" lines; save runs against "Quibbet!.mdb" in the current directory, and
// start makes the window in the current directory. COUNT is the list's length, 32767 unless
// given. Every mode ends with the process's peak memory so far, peak_rss_kb.
#include "editor_bench.h"

#include "picture_table.h"

#include <QApplication>

#include <cstdio>

namespace {

// The offscreen platform warns about size hints it cannot pass on; nothing to see here.
void dropSizeHintWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// What the mode asked for did; 2 when the arguments fit no mode.
int run(const QStringList& arguments) {
    const QString mode = arguments.value(1);
    const auto count = [&](int at) {
        return arguments.size() > at ? arguments.at(at).toInt() : picture_table::kMaxEntries;
    };
    if (mode == QLatin1String("add") && arguments.size() == 3)
        return bench::benchAdd(arguments.at(2));
    if (mode == QLatin1String("save") && arguments.size() <= 3)
        return bench::benchSave(count(2));
    if (mode == QLatin1String("save-script") && (arguments.size() == 3 || arguments.size() == 4))
        return bench::writeSaveScript(arguments.at(2), count(3));
    if (mode == QLatin1String("folder") && arguments.size() == 3)
        return bench::benchFolder(arguments.at(2));
    if (mode == QLatin1String("start") && arguments.size() == 2)
        return bench::benchStart();
    std::fprintf(stderr, "usage: bench_editor add FOLDER | save [COUNT] | save-script FILE [COUNT] "
                         "| folder FOLDER | start\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(dropSizeHintWarning);
    QApplication app(argc, argv);
    const int status = run(QApplication::arguments());
    if (status == 0)
        bench::reportPeakMemory();
    return status;
}
