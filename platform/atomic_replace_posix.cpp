// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "atomic_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace platform {

void replaceAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw std::system_error(errno, std::generic_category());
    // The rename lives in the folder: until the folder is on the disk too, a power cut can
    // bring the old file back after a run that reported success. A file system that cannot
    // sync a folder says so with EINVAL, and has nothing more to write.
    std::filesystem::path folder = to.parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category());
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0 && error != EINVAL)
        throw std::system_error(error, std::generic_category());
}

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw std::system_error(errno, std::generic_category());
        if (written == 0)
            throw std::system_error(std::make_error_code(std::errc::io_error));
        data += written;
        size -= std::size_t(written);
    }
}

std::uint64_t copyInKernel(int in, int out) {
    std::uint64_t copied = 0;
#ifdef __linux__
    // At most 1 GiB a call, as the kernel copies at most that much at once anyway.
    constexpr std::size_t kMostAtOnce = std::size_t(1) << 30;
    off_t from = 0;
    for (;;) {
        const ssize_t done = ::copy_file_range(in, &from, out, nullptr, kMostAtOnce, 0);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        copied += std::uint64_t(done);
    }
#else
    (void)in;
    (void)out;
#endif
    return copied;
}

void flushToDisk(int fd) {
    if (::fsync(fd) != 0)
        throw std::system_error(errno, std::generic_category());
}

} // namespace platform
