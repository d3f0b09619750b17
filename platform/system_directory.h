// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

// Fills `buffer` (of `size` characters) with the system directory in the ANSI code page and
// returns its length without the terminating NUL. When the buffer is too small, it is left
// alone and the size it needs, NUL included, is returned. Returns 0 on failure.
// On Windows this is kernel32's call of that name. Elsewhere the name is kept so the code reads
// as on Windows, but the folder is the user's data folder, $XDG_DATA_HOME/Quibbetizer
// (~/.local/share/Quibbetizer), created when missing.
unsigned getSystemDirectoryA(char* buffer, unsigned size);

// Why the last call of getSystemDirectoryA returned 0, as a sentence in the ANSI code page that
// names the path and the reason.
std::string systemDirectoryFailure();

} // namespace platform
