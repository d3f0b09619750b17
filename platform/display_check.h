// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Makes the QApplication created next end the program with one line on standard error and
// status 1 when it cannot reach a display, where Qt itself would abort with a core dump. Until
// the application is made, Qt's messages are held back: dropped on that failure (the line gives
// the first as the reason), passed on as usual once it is made. Call it just before.
void exitCleanlyWithoutDisplay(const char* program);

} // namespace platform
