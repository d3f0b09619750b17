// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

} // namespace

CopyLock::CopyLock(const fs::path& target)
    : folder_(target.parent_path())
    , prefix_("." + target.filename().string() + ".")
    , lockPath_(folder_ / (prefix_ + "lock")) {
    try {
        // Every live copy holds the lock shared; alone, any temporary file here is a dead run's.
        if (take(LOCK_EX | LOCK_NB))
            removeLeftovers();
        take(LOCK_SH);
    } catch (...) {
        if (fd_ >= 0)
            ::close(fd_);
        throw;
    }
}

CopyLock::~CopyLock() {
    try {
        if (take(LOCK_EX | LOCK_NB)) {
            removeLeftovers();
            ::unlink(lockPath_.c_str());
        } else if (!locksWork_) {
            // The lock file guards nothing here; leftovers stay, but it goes.
            ::unlink(lockPath_.c_str());
        }
    } catch (const std::system_error&) {
        // The copy is done; what is left is for the next run to remove.
    }
    if (fd_ >= 0)
        ::close(fd_);
}

bool CopyLock::take(int operation) {
    for (;;) {
        if (fd_ < 0) {
            fd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
            if (fd_ < 0)
                throw std::system_error(errno, std::generic_category());
        }
        if (!locksWork_)
            return false;
        if (::flock(fd_, operation) != 0) {
            if (errno == EINTR)
                continue;
            if (errno == EWOULDBLOCK)
                return false;
            // A network file system without a lock service: the copy goes on, but without
            // knowing which copies are live it removes nobody's leftovers.
            if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) {
                locksWork_ = false;
                return false;
            }
            throw std::system_error(errno, std::generic_category());
        }
        // The last copy out removes the lock file: a lock on a file that is no longer at the
        // lock's path guards nothing, so take it again on the file that is there.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd_, &held) == 0 && ::stat(lockPath_.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return true;
        ::close(fd_);
        fd_ = -1;
    }
}

void CopyLock::removeLeftovers() const {
    std::error_code error;
    for (fs::directory_iterator entry(folder_, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const bool temporary =
            name.size() == prefix_.size() + std::size_t(kTemporaryNameLetters) &&
            name.rfind(prefix_, 0) == 0 &&
            std::all_of(name.begin() + std::ptrdiff_t(prefix_.size()), name.end(),
                        [](unsigned char c) { return std::isalnum(c) != 0; });
        std::error_code ignored;
        if (temporary && entry->symlink_status(ignored).type() == fs::file_type::regular)
            fs::remove(entry->path(), ignored);
    }
}

} // namespace platform
