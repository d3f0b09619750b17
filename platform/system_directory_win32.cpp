// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_directory.h"

#include <windows.h>

#include <system_error>

namespace platform {

// Forwards to kernel32 and words the calling thread's last error, so the reason must be asked for
// before another Windows call replaces it.
unsigned getSystemDirectoryA(char* buffer, unsigned size) {
    return ::GetSystemDirectoryA(buffer, size);
}

std::string systemDirectoryFailure() {
    return "The system directory cannot be found: " +
           std::system_category().message(int(::GetLastError()));
}

} // namespace platform
