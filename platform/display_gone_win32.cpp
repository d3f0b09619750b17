// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_check.h"

#include <csignal>
#include <cstdlib>

namespace platform {

// A Windows desktop does not go away under a running program.
int stoppedIfSessionOver(int status) {
    return status;
}

void stopWithOtherDisplayConnections() {}

void endAsStopped() {
    std::signal(SIGTERM, SIG_DFL);
    std::raise(SIGTERM);
    std::_Exit(128 + SIGTERM);
}

} // namespace platform
