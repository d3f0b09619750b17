// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into Larkspin! by the fault tests. With FAULT_NO_UNNAMED_TMPFILE set, opening an
// unnamed temporary file (O_TMPFILE) fails as on a file system that has none, so the copy's
// temporary file has a name from the start. With FAULT_STOP_BEFORE_RENAME set to a file name,
// the process stops itself (SIGSTOP) just before it renames a file over one of that name. With
// FAULT_NO_LOCKS set, flock fails as on a network file system without a lock service.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdarg>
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

} // namespace

extern "C" {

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
    return real(from, to);
}
}
