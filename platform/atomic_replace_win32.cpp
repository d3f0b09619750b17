#include "atomic_replace.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <system_error>

namespace platform {

void replaceAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!::MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw std::system_error(int(::GetLastError()), std::system_category());
}

void flushToDisk(int fd) {
    if (::_commit(fd) != 0)
        throw std::system_error(errno, std::generic_category());
}

} // namespace platform
