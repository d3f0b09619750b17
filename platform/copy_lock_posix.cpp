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
#include <thread>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kPollInterval{50};

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool isLetterOrDigit(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Whether `name` has the form of a copy's temporary file: `prefix`, a process id, "-", the
// letters and digits, the end.
bool isTemporaryName(const std::string& name, const std::string& prefix) {
    const std::string end = kTemporaryNameEnd;
    if (name.size() < prefix.size() + 2 + std::size_t(kTemporaryNameLetters) + end.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - end.size(), end.size(), end) != 0)
        return false;
    const auto letters = name.end() - std::ptrdiff_t(end.size() + kTemporaryNameLetters);
    const auto pid = name.begin() + std::ptrdiff_t(prefix.size());
    return letters[-1] == '-' && pid < letters - 1 && std::all_of(pid, letters - 1, isDigit) &&
           std::all_of(letters, letters + kTemporaryNameLetters, isLetterOrDigit);
}

std::string englishWhy(CopyLockError::Reason reason, const std::string& detail) {
    switch (reason) {
    case CopyLockError::Reason::HeldByAnotherRun:
        return "another run holds it (waited " + detail + " seconds)";
    case CopyLockError::Reason::SymbolicLink:
        return "it is a symbolic link; remove it";
    case CopyLockError::Reason::Folder:
        return "it is a folder; remove it";
    case CopyLockError::Reason::OtherUsers:
        return "it belongs to another user; remove it";
    case CopyLockError::Reason::NotAFile:
        return "it is not a file; remove it";
    case CopyLockError::Reason::System:
        break;
    }
    return detail;
}

} // namespace

CopyLockError::CopyLockError(const fs::path& lockPath, Reason reason, std::string detail)
    : std::runtime_error("Cannot take the lock \"" + lockPath.string() +
                         "\": " + englishWhy(reason, detail) + ".")
    , lockPath_(lockPath)
    , reason_(reason)
    , detail_(std::move(detail)) {}

CopyLock::CopyLock(const fs::path& target, std::chrono::milliseconds patience)
    : folder_(target.parent_path())
    , prefix_("." + target.filename().string() + "." + kTemporaryNameTag)
    , lockPath_(folder_ / ("." + target.filename().string() + ".lock")) {
    try {
        // Every live copy holds the lock shared; alone, any temporary file here is a dead run's.
        if (take(LOCK_EX, std::chrono::milliseconds(0)))
            removeLeftovers();
        // Only a sweep holds it exclusively, and briefly: held longer, someone else holds it.
        if (!take(LOCK_SH, patience) && locksWork_)
            refuse(
                CopyLockError::Reason::HeldByAnotherRun,
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(patience).count()));
    } catch (...) {
        if (fd_ >= 0)
            ::close(fd_);
        throw;
    }
}

CopyLock::~CopyLock() {
    try {
        if (take(LOCK_EX, std::chrono::milliseconds(0))) {
            removeLeftovers();
            ::unlink(lockPath_.c_str());
        } else if (!locksWork_) {
            // The lock file guards nothing here; leftovers stay, but it goes.
            ::unlink(lockPath_.c_str());
        }
    } catch (const std::exception&) {
        // The copy is done; what is left is for the next run to remove.
    }
    if (fd_ >= 0)
        ::close(fd_);
}

void CopyLock::refuse(CopyLockError::Reason reason, const std::string& detail) const {
    throw CopyLockError(lockPath_, reason, detail);
}

// Opens the lock file, making it when it is missing: never through a link, and only a file of
// this user's, private to them, so that no other user can hold it.
void CopyLock::open() {
    fd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ < 0) {
        const int error = errno;
        struct stat there {};
        if (::lstat(lockPath_.c_str(), &there) != 0)
            throw std::system_error(error, std::generic_category());
        if (S_ISLNK(there.st_mode))
            refuse(CopyLockError::Reason::SymbolicLink);
        if (S_ISDIR(there.st_mode))
            refuse(CopyLockError::Reason::Folder);
        if (there.st_uid != ::geteuid())
            refuse(CopyLockError::Reason::OtherUsers);
        refuse(CopyLockError::Reason::System, std::system_category().message(error));
    }
    struct stat held {};
    if (::fstat(fd_, &held) != 0)
        throw std::system_error(errno, std::generic_category());
    if (!S_ISREG(held.st_mode))
        refuse(CopyLockError::Reason::NotAFile);
    if (held.st_uid != ::geteuid())
        refuse(CopyLockError::Reason::OtherUsers);
    // One made readable by all, by an older copy: only its owner may hold it.
    if ((held.st_mode & 077) != 0 && ::fchmod(fd_, 0600) != 0)
        throw std::system_error(errno, std::generic_category());
}

bool CopyLock::take(int operation, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (fd_ < 0)
            open();
        if (!locksWork_)
            return false;
        if (::flock(fd_, operation | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno == EWOULDBLOCK) {
                if (std::chrono::steady_clock::now() >= deadline)
                    return false;
                std::this_thread::sleep_for(kPollInterval);
                continue;
            }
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
        std::error_code ignored;
        if (isTemporaryName(entry->path().filename().string(), prefix_) &&
            entry->symlink_status(ignored).type() == fs::file_type::regular)
            fs::remove(entry->path(), ignored);
    }
}

} // namespace platform
