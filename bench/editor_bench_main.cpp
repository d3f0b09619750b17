// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// bench_editor add FOLDER | save | save-script FILE | folder FOLDER | start
// Prints "name value" lines; save runs against "Quibbet!.mdb" in the current directory, and
// start makes the window in the current directory.
#include "editor_bench.h"

#include <QApplication>

#include <cstdio>

namespace {

// The offscreen platform warns about size hints it cannot pass on; nothing to see here.
void dropSizeHintWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(dropSizeHintWarning);
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("add") && arguments.size() == 3)
        return bench::benchAdd(arguments.at(2));
    if (mode == QLatin1String("save") && arguments.size() == 2)
        return bench::benchSave();
    if (mode == QLatin1String("save-script") && arguments.size() == 3)
        return bench::writeSaveScript(arguments.at(2));
    if (mode == QLatin1String("folder") && arguments.size() == 3)
        return bench::benchFolder(arguments.at(2));
    if (mode == QLatin1String("start") && arguments.size() == 2)
        return bench::benchStart();
    std::fprintf(
        stderr,
        "usage: bench_editor add FOLDER | save | save-script FILE | folder FOLDER | start\n");
    return 2;
}
