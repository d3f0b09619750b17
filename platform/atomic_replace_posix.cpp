#include "atomic_replace.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace platform {

void replaceAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw std::system_error(errno, std::generic_category());
}

void flushToDisk(int fd) {
    if (::fsync(fd) != 0)
        throw std::system_error(errno, std::generic_category());
}

} // namespace platform
