// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_check.h"

#include <QGuiApplication>
#include <QString>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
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

} // namespace

int stoppedIfDisplayGone(int status) {
    if (status == 0 || displayAnswers())
        return status;
    std::fprintf(stderr, "%s: the display has gone: stopped with the session\n",
                 qPrintable(QCoreApplication::applicationName()));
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
