// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_report.h"

#include "message_box.h"

#include <cstdio>

namespace platform {

// Writes the message to standard error and flushes it before showing the box, so the line is out
// even while the box waits.
void reportError(MessageBox& box, const QString& program, const QString& description) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(description));
    std::fflush(stderr);
    box.show(description, program, mb::Ok | mb::IconStop);
}

} // namespace platform
