// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into Larkspin! by the fault tests. With FAULT_NO_UNNAMED_TMPFILE set, opening an
// unnamed temporary file (O_TMPFILE) fails as on a file system that has none, so the copy's
// temporary file has a name from the start. With FAULT_STOP_BEFORE_RENAME set to a file name,
// the process stops itself (SIGSTOP) just before it renames a file over one of that name. With
// FAULT_NO_LOCKS set, flock fails as on a network file system without a lock service. With
// FAULT_RECORD_SYNCS set to a file, each rename and each fsync or fdatasync is appended to it
// as a line: "rename TO", "sync-folder PATH" or "sync-file PATH".
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using OpenFunction = int (*)(const char*, int, ...);
using RenameFunction = int (*)(const char*, const char*);

int openWithFaults(const char* name, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE && std::getenv("FAULT_NO_UNNAMED_TMPFILE")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const auto real = reinterpret_cast<OpenFunction>(::dlsym(RTLD_NEXT, name));
    return real(path, flags, mode);
}

mode_t modeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int))
                                                                 : 0;
}

// Appends "WHAT PATH" to the record, when one is asked for.
void record(const char* what, const char* path) {
    const char* file = std::getenv("FAULT_RECORD_SYNCS");
    if (!file || !*file)
        return;
    const auto real = reinterpret_cast<OpenFunction>(::dlsym(RTLD_NEXT, "open"));
    const int fd = real(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char line[4200];
    const int length = std::snprintf(line, sizeof line, "%s %s\n", what, path);
    if (length > 0 && std::size_t(length) < sizeof line)
        (void)!::write(fd, line, std::size_t(length));
    ::close(fd);
}

void recordSync(int fd) {
    if (!std::getenv("FAULT_RECORD_SYNCS"))
        return;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    path[length < 0 ? 0 : length] = '\0';
    struct stat status {};
    const bool folder = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    record(folder ? "sync-folder" : "sync-file", path);
}

using SyncFunction = int (*)(int);

int syncWithRecord(const char* name, int fd) {
    const auto real = reinterpret_cast<SyncFunction>(::dlsym(RTLD_NEXT, name));
    const int result = real(fd);
    if (result == 0)
        recordSync(fd);
    return result;
}

} // namespace

extern "C" {

int fsync(int fd) {
    return syncWithRecord("fsync", fd);
}

int fdatasync(int fd) {
    return syncWithRecord("fdatasync", fd);
}

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openWithFaults("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openWithFaults("open64", path, flags, mode);
}

int flock(int fd, int operation) {
    if (std::getenv("FAULT_NO_LOCKS")) {
        errno = ENOLCK;
        return -1;
    }
    using FlockFunction = int (*)(int, int);
    const auto real = reinterpret_cast<FlockFunction>(::dlsym(RTLD_NEXT, "flock"));
    return real(fd, operation);
}

int rename(const char* from, const char* to) {
    const char* stopAt = std::getenv("FAULT_STOP_BEFORE_RENAME");
    if (stopAt && *stopAt) {
        const char* slash = std::strrchr(to, '/');
        if (std::strcmp(slash ? slash + 1 : to, stopAt) == 0)
            ::raise(SIGSTOP);
    }
    const auto real = reinterpret_cast<RenameFunction>(::dlsym(RTLD_NEXT, "rename"));
    const int result = real(from, to);
    if (result == 0)
        record("rename", to);
    return result;
}
}
