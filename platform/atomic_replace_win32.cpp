// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "atomic_replace.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

namespace platform {

// MOVEFILE_COPY_ALLOWED is left out, so a move to another volume fails instead of turning into a
// copy that a reader could see half done.
void replaceAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!::MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw std::system_error(int(::GetLastError()), std::system_category());
}

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // _write reports its count as an int, so one call asks for at most INT_MAX bytes: 5 GiB
        // goes out as two chunks of 2147483647 and one of 1073741826.
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX));
        const int written = ::_write(fd, data, chunk);
        if (written < 0)
            throw std::system_error(errno, std::generic_category());
        // Zero bytes is no progress and sets no errno; going round again could loop for ever.
        if (written == 0)
            throw std::system_error(std::make_error_code(std::errc::io_error));
        data += written;
        size -= std::size_t(written);
    }
}

std::uint64_t copyInKernel(int, int) {
    return 0;
}

void flushToDisk(int fd) {
    if (::_commit(fd) != 0)
        throw std::system_error(errno, std::generic_category());
}

} // namespace platform
