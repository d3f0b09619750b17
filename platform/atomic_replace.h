#pragma once

#include <filesystem>

namespace platform {

// Moves `from` over `to` in one step: a reader of `to` sees the old file or the new one, never a
// mixture. A `to` that is a symbolic link is itself replaced, not the file it points at.
// Throws std::system_error.
void replaceAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

// Pushes what was written through the descriptor `fd` to the disk. Throws std::system_error.
void flushToDisk(int fd);

} // namespace platform
