// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {
class MessageBox;
}

namespace editor {

// Shows the editor window and runs until the user quits; returns the program's exit status.
// Needs a QApplication.
int runQuibbet(platform::MessageBox& messageBox);

} // namespace editor
