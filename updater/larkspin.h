// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {
class MessageBox;
}

namespace updater {

// Shows the notice window, runs one update and returns the program's exit status.
// Needs a QApplication.
int runLarkspin(platform::MessageBox& messageBox);

} // namespace updater
