// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace platform {

// Lists a folder's visible entries through a callback and answers two questions about paths: where
// the process stands and whether a path is too long to look up. The listing trusts the type that
// the directory read supplies and asks for a stat only when that cannot settle the kind. A
// callback that stops early still counts as a successful read.
bool readFolder(const std::filesystem::path& folder,
                const std::function<bool(NativeName name, EntryKind kind)>& take) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        // Hidden, and the folder itself and its parent.
        if (entry->d_name[0] == '.')
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        // A link must be followed, and some file systems report no type at all. Flags of 0 make
        // fstatat follow links, so a link to a folder counts as a folder, while a broken one fails
        // and is skipped.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat target {};
            if (::fstatat(fd, entry->d_name, &target, 0) != 0)
                continue;
            isFolder = S_ISDIR(target.st_mode);
            isFile = S_ISREG(target.st_mode);
        }
        if (!isFolder && !isFile)
            continue;
        if (!take(NativeName(entry->d_name, std::strlen(entry->d_name)),
                  isFolder ? EntryKind::Folder : EntryKind::File))
            break;
    }
    ::closedir(dir);
    return true;
}

std::filesystem::path currentDirectory() {
    std::string path(PATH_MAX, '\0');
    if (::getcwd(path.data(), path.size())) {
        path.resize(std::strlen(path.c_str()));
        return path;
    }
#ifdef __linux__
    // A deleted working directory has no name the system will give, but the kernel still shows
    // where it was, marked as deleted.
    const ssize_t length = ::readlink("/proc/self/cwd", path.data(), path.size());
    // readlink adds no NUL, so its count sets the length. "/home/a (deleted)" loses its last 10
    // characters and gives "/home/a".
    if (length > 0) {
        path.resize(std::size_t(length));
        const std::string deleted = " (deleted)";
        if (path.size() >= deleted.size() &&
            path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
            path.resize(path.size() - deleted.size());
        // Only an absolute path is passed on; other text would be read as relative.
        if (!path.empty() && path.front() == '/')
            return path;
    }
#endif
    return {};
}

bool pathTooLong(const std::filesystem::path& path) {
    struct stat status {};
    // errno means something only after a failed call, hence the order of the two tests.
    return ::stat(path.c_str(), &status) != 0 && errno == ENAMETOOLONG;
}

} // namespace platform
