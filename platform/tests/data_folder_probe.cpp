// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the folder that the programs put the picture into, by the platform's data-folder rule,
// or why there is none (on standard error, status 1): the programs' side of the table that
// compares that rule with the scripts'.
#include "system_directory.h"

#include <cstdio>
#include <vector>

int main() {
    const unsigned needed = platform::getSystemDirectoryA(nullptr, 0);
    if (needed == 0) {
        std::fprintf(stderr, "data_folder_probe: %s\n", platform::systemDirectoryFailure().c_str());
        return 1;
    }
    std::vector<char> buffer(needed);
    platform::getSystemDirectoryA(buffer.data(), needed);
    std::printf("%s\n", buffer.data());
    return 0;
}
