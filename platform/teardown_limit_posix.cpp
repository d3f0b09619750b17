// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "teardown_limit.h"

#include <csignal>
#include <cstdlib>

#include <unistd.h>

namespace platform {
namespace {

volatile std::sig_atomic_t endStatus = 0;

void endNow(int) {
    _exit(endStatus);
}

// Registered after the handlers that check the finished program (LeakSanitizer's among them),
// and so run before them.
void cancelLimit() {
    alarm(0);
}

} // namespace

int limitTeardown(int status, std::chrono::seconds grace) {
    endStatus = status;
    struct sigaction action {};
    action.sa_handler = endNow;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    std::atexit(cancelLimit);
    alarm(unsigned(grace.count()));
    return status;
}

} // namespace platform
