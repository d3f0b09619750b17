// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace platform {

// How long tearing down the application may take once the program's work is done.
constexpr std::chrono::seconds kTeardownGrace{10};

// Ends the program with STATUS after GRACE should tearing the application down hang: Qt's
// Wayland plugin (Qt 6.8) now and then deadlocks joining its event thread as the application is
// destroyed, and a program whose window is gone would then stay for good. Returns STATUS, for
// main to return; a teardown that completes cancels the limit before the exit handlers run.
int limitTeardown(int status, std::chrono::seconds grace = kTeardownGrace);

} // namespace platform
