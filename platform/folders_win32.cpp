// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "folders.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace platform {

// Does the folder listing and path queries with Win32 calls, in wide characters throughout.
// Attributes arrive with each found entry, so sorting folders from files needs no further call per
// name. A callback that stops early still leads to closing the search handle and a result of true.
bool readFolder(const std::filesystem::path& folder,
                const std::function<bool(NativeName name, EntryKind kind)>& take) {
    WIN32_FIND_DATAW found;
    const std::wstring pattern = (folder / L"*").native();
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    // A search that matches nothing, as in an empty drive root, which has no "." entry, is a
    // readable folder without entries; other errors mean it could not be read.
    if (search == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const DWORD attributes = found.dwFileAttributes;
        // Hidden, and the folder itself and its parent.
        if (found.cFileName[0] == L'.' ||
            (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
            continue;
        const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!isFolder && (attributes & FILE_ATTRIBUTE_DEVICE) != 0)
            continue;
        if (!take(NativeName(found.cFileName, std::wcslen(found.cFileName)),
                  isFolder ? EntryKind::Folder : EntryKind::File))
            break;
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return true;
}

std::filesystem::path currentDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetCurrentDirectoryW(DWORD(path.size()), path.data());
        if (length == 0)
            return {};
        // On success the length excludes the NUL and so is below the buffer size; otherwise it is
        // the size needed, NUL included. With a directory of 300 characters, the first call on 260
        // returns 301, and the second returns 300 and is trimmed to that.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        // Loops rather than retrying once, as the directory may change to a longer one between
        // calls.
        path.resize(length);
    }
}

bool pathTooLong(const std::filesystem::path& path) {
    return ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
           ::GetLastError() == ERROR_FILENAME_EXCED_RANGE;
}

} // namespace platform
