// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_check.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <systemd/sd-login.h>
#include <unistd.h>

namespace platform {
namespace {

// Asks anew, on a connection of its own: the application's may not have noticed yet.
bool displayAnswers() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("wayland")) {
        wl_display* display = wl_display_connect(nullptr);
        if (display == nullptr)
            return false;
        wl_display_disconnect(display);
        return true;
    }
    if (platform != QLatin1String("xcb"))
        return true;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// The logind session the program was started for (the user manager has its id from
// quibbetizer-session) is closing. Without logind, or without an id, it is not.
bool sessionClosing() {
    const QByteArray id = qgetenv("XDG_SESSION_ID");
    if (id.isEmpty() || access("/run/systemd/seats/", F_OK) != 0)
        return false;
    char* state = nullptr;
    const int result = sd_session_get_state(id.constData(), &state);
    // One that logind has forgotten may be an earlier session's, the id left behind.
    const bool closing = result >= 0 && std::strcmp(state, "closing") == 0;
    std::free(state);
    return closing;
}

// Xlib's handler of a broken connection, typed without Xlib's headers: the program links no
// Xlib, but a library it loads may (GTK, for Qt's GTK platform theme).
using XlibIoErrorHandler = int (*)(void* display);
using SetXlibIoErrorHandler = XlibIoErrorHandler (*)(XlibIoErrorHandler);

int endWithXlibDisplay(void*) {
    endAsStopped();
}

} // namespace

void stopWithOtherDisplayConnections() {
    // GDK's own handler ends the program with _exit(1), past the exit handlers, as if it had
    // failed.
    if (auto setHandler =
            reinterpret_cast<SetXlibIoErrorHandler>(dlsym(RTLD_DEFAULT, "XSetIOErrorHandler")))
        setHandler(endWithXlibDisplay);
}

int stoppedIfSessionOver(int status) {
    if (status == 0)
        return status;
    const char* why = !displayAnswers()  ? "the display has gone"
                      : sessionClosing() ? "the session is closing"
                                         : nullptr;
    if (why == nullptr)
        return status;
    std::fprintf(stderr, "%s: %s: stopped with the session\n",
                 qPrintable(QCoreApplication::applicationName()), why);
    std::fflush(stderr);
    endAsStopped();
}

void endAsStopped() {
    std::signal(SIGTERM, SIG_DFL);
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
    kill(getpid(), SIGTERM);
    // Delivered before kill returns to an unblocking thread; never reached.
    std::_Exit(128 + SIGTERM);
}

} // namespace platform
