// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace platform {

// Moves `from` over `to` in one step: a reader of `to` sees the old file or the new one, never a
// mixture. A `to` that is a symbolic link is itself replaced, not the file it points at. Returns
// once the replacement is on the disk, the folder's entry included. Throws std::system_error.
void replaceAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

// Writes all `size` bytes at `data` through the descriptor `fd`, going on after a short write so
// that a failure carries the system's own reason. Throws std::system_error.
void writeAll(int fd, const char* data, std::size_t size);

// Copies from the descriptor `in`, from its start, to the descriptor `out` inside the kernel
// (copy_file_range), so the bytes never pass through this process. Returns how many it copied,
// with `out` written that far: it stops at the end of `in`, and early, without an error, where the
// kernel cannot copy between the two or meets an error, leaving the rest to a plain read and
// write, which then meet that error with their own reason. Copies nothing where the system has
// no such call.
std::uint64_t copyInKernel(int in, int out);

// Pushes what was written through the descriptor `fd` to the disk. Throws std::system_error.
void flushToDisk(int fd);

} // namespace platform
