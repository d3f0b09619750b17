// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_check.h"

#include <QCoreApplication>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

const char* programName = "";
QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;

// Run by Qt once the application is made: messages take their usual way again.
void passHeldMessagesOn() {
    // A null handler stands for Qt's own.
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : held)
        qt_message_output(
            message.type,
            QMessageLogContext(message.file, message.line, message.function, message.category),
            message.text);
    held.clear();
}

void holdWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!QCoreApplication::startingUp()) {
        passHeldMessagesOn();
        qt_message_output(type, context, text);
        return;
    }
    if (type != QtFatalMsg) {
        held.push_back(
            {type, context.file, context.line, context.function, context.category, text});
        return;
    }
    // No platform plugin could start: the first held message says why.
    QString reason = (held.empty() ? text : held.front().text).simplified();
    if (reason.contains(QLatin1String("display")) && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        reason += QStringLiteral(" (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    std::fprintf(stderr, "%s: Cannot open a window: %s\n", programName, qPrintable(reason));
    std::fflush(stderr);
    // Mid-way through making the application: nothing may run on the way out.
    std::_Exit(1);
}

// Qt calls exit(1) itself when its connection to the display breaks; a program that returns
// from main has destroyed its application before exit runs this, and its status stands.
void stopIfApplicationStillRuns() {
    if (QCoreApplication::instance() == nullptr)
        return;
    endAsStopped();
}

} // namespace

void stopWithDisplay() {
    std::atexit(stopIfApplicationStillRuns);
    stopWithOtherDisplayConnections();
}

void exitCleanlyWithoutDisplay(const char* program) {
    programName = program;
    previousHandler = qInstallMessageHandler(holdWhileStarting);
    qAddPreRoutine(passHeldMessagesOn);
}

} // namespace platform
