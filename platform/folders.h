// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace platform {

// A name in the system's own form: bytes on POSIX, UTF-16 on Windows.
using NativeName = std::basic_string_view<std::filesystem::path::value_type>;

// What an entry of a folder is, a link taken as what it points to.
enum class EntryKind { Folder, File };

// Reads `folder` in one pass of plain directory reads, calling `take` with each entry that is a
// folder or a regular file, in the order the system lists them, until `take` returns false. Left
// out: the folder itself and its parent, hidden entries (a leading dot; on Windows the hidden
// and system marks too), and anything else (devices, pipes, sockets, broken links). Returns false
// when the folder cannot be read at all. Safe to call off the GUI thread.
bool readFolder(const std::filesystem::path& folder,
                const std::function<bool(NativeName name, EntryKind kind)>& take);

// The current directory as the system names it, byte for byte. When it has been deleted: where
// it was, where the system still tells that (Linux); else an empty path.
std::filesystem::path currentDirectory();

// Whether the system refuses to look `path` up at all, for its length.
bool pathTooLong(const std::filesystem::path& path);

} // namespace platform
