// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "start_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>

#include <cerrno>
#include <climits>
#endif

namespace editor {
namespace {

#ifdef Q_OS_UNIX
// The current directory's path as the system gives it, byte for byte.
QByteArray currentDirectoryBytes() {
    QByteArray path(PATH_MAX, '\0');
    if (::getcwd(path.data(), size_t(path.size())))
        return QByteArray(path.constData());
#ifdef Q_OS_LINUX
    // A deleted working directory has no name the system will give, but the kernel still shows
    // where it was, marked as deleted.
    const ssize_t length = ::readlink("/proc/self/cwd", path.data(), size_t(path.size()));
    if (length > 0) {
        path.truncate(length);
        const QByteArray deleted(" (deleted)");
        if (path.endsWith(deleted))
            path.chop(deleted.size());
        if (path.startsWith('/'))
            return path;
    }
#endif
    return {};
}
#endif

} // namespace

StartFolder startFolder() {
    StartFolder start;
#ifdef Q_OS_UNIX
    QByteArray bytes = currentDirectoryBytes();
    // Up to the first folder whose name decodes to text that names it again.
    while (bytes.size() > 1 && QFile::encodeName(QFile::decodeName(bytes)) != bytes) {
        bytes.truncate(qMax(qsizetype(1), bytes.lastIndexOf('/')));
        start.nameInexact = true;
    }
    const QString folder = QFile::decodeName(bytes);
#else
    const QString folder = QDir::currentPath();
#endif
    if (folder.isEmpty()) {
        start.path = QDir::rootPath();
        return start;
    }
    QFileInfo nearest(folder);
    while (!nearest.isDir() && !nearest.isRoot())
        nearest.setFile(nearest.absolutePath());
    start.path = nearest.absoluteFilePath();
    return start;
}

} // namespace editor
