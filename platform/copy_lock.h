// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The copy's temporary files are named ".<target name>." and this many letters and digits, as
// QTemporaryFile names them; the sweep removes files of that form alone.
inline constexpr int kTemporaryNameLetters = 6;

// Held by a copy over `target` from before it makes its temporary file until that file is gone,
// renamed over the target or removed. A run killed part way leaves its temporary file
// (of the form above) behind; a copy that finds no other copy live removes such files, at
// its start and at its end, and the last copy out removes the lock file (".<target name>.lock")
// too, so the folder ends holding the target alone. On a file system without locks the copy
// goes on and removes no leftovers. Throws std::system_error.
class CopyLock {
public:
    explicit CopyLock(const std::filesystem::path& target);
    ~CopyLock();
    CopyLock(const CopyLock&) = delete;
    CopyLock& operator=(const CopyLock&) = delete;

private:
    // Takes the lock as `operation` asks (flock's); false when it would have to wait for it, or
    // when the file system has no locks.
    bool take(int operation);
    void removeLeftovers() const;

    std::filesystem::path folder_;
    std::string prefix_;
    std::filesystem::path lockPath_;
    int fd_ = -1;
    bool locksWork_ = true;
};

} // namespace platform
