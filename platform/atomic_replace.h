// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>

namespace platform {

// Moves `from` over `to` in one step: a reader of `to` sees the old file or the new one, never a
// mixture. A `to` that is a symbolic link is itself replaced, not the file it points at. Returns
// once the replacement is on the disk, the folder's entry included. Throws std::system_error.
void replaceAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

// Writes all `size` bytes at `data` through the descriptor `fd`, going on after a short write so
// that a failure carries the system's own reason. Throws std::system_error.
void writeAll(int fd, const char* data, std::size_t size);

// Pushes what was written through the descriptor `fd` to the disk. Throws std::system_error.
void flushToDisk(int fd);

} // namespace platform
