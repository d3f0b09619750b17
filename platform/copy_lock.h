// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

// The copy's temporary files are named ".<target name>.larkspin-<process id>-" and this many
// letters and digits, then ".tmp": a form no person would choose, so the sweep of killed runs'
// files, which removes files of that form alone, never takes a file of the user's.
inline constexpr char kTemporaryNameTag[] = "larkspin-";
inline constexpr int kTemporaryNameLetters = 6;
inline constexpr char kTemporaryNameEnd[] = ".tmp";

// How long a copy waits for a lock that another run holds before it gives up.
inline constexpr std::chrono::milliseconds kLockPatience{10000};

// The lock cannot be had; the message names the lock file and says why, in English. The reason
// and the lock's path are kept apart too, for a message in the user's language.
class CopyLockError : public std::runtime_error {
public:
    enum class Reason {
        HeldByAnotherRun, // detail: the seconds waited
        SymbolicLink,
        Folder,
        OtherUsers,
        NotAFile,
        System, // detail: the system's description of its error
    };
    CopyLockError(const std::filesystem::path& lockPath, Reason reason, std::string detail);

    const std::filesystem::path& lockPath() const { return lockPath_; }
    Reason reason() const { return reason_; }
    const std::string& detail() const { return detail_; }

private:
    std::filesystem::path lockPath_;
    Reason reason_;
    std::string detail_;
};

// Held by a copy over `target` from before it makes its temporary file until that file is gone,
// renamed over the target or removed. A run killed part way leaves its temporary file
// (of the form above) behind; a copy that finds no other copy live removes such files, at
// its start and at its end, and the last copy out removes the lock file (".<target name>.lock")
// too, so the folder ends holding the target alone. The lock file is private to its owner: one
// of another user's, or one that is no file, is refused. On a file system without locks the
// copy goes on and removes no leftovers. Throws CopyLockError, or std::system_error when the
// folder cannot be written.
class CopyLock {
public:
    explicit CopyLock(const std::filesystem::path& target,
                      std::chrono::milliseconds patience = kLockPatience);
    ~CopyLock();
    CopyLock(const CopyLock&) = delete;
    CopyLock& operator=(const CopyLock&) = delete;

private:
    // Takes the lock as `operation` asks (flock's, without LOCK_NB), trying until `patience` is
    // over; false when it is still held then, or when the file system has no locks.
    bool take(int operation, std::chrono::milliseconds patience);
    void open();
    void removeLeftovers() const;
    [[noreturn]] void refuse(CopyLockError::Reason reason, const std::string& detail = {}) const;

    std::filesystem::path folder_;
    std::string prefix_;
    std::filesystem::path lockPath_;
    int fd_ = -1;
    bool locksWork_ = true;
};

} // namespace platform
