// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "teardown_limit.h"

namespace platform {

// Windows' platform plugin tears down without a thread of its own to join.
int limitTeardown(int status, std::chrono::seconds) {
    return status;
}

} // namespace platform
