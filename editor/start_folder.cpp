// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "start_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace editor {

QString startFolder() {
    QString folder = QDir::currentPath();
#ifdef Q_OS_LINUX
    // A deleted working directory has no name the system will give, but the kernel still shows
    // where it was, marked as deleted.
    if (folder.isEmpty()) {
        folder = QFile::symLinkTarget(QStringLiteral("/proc/self/cwd"));
        const QLatin1String deleted(" (deleted)");
        if (folder.endsWith(deleted))
            folder.chop(deleted.size());
    }
#endif
    if (folder.isEmpty())
        return QDir::rootPath();
    QFileInfo nearest(folder);
    while (!nearest.isDir() && !nearest.isRoot())
        nearest.setFile(nearest.absolutePath());
    return nearest.absoluteFilePath();
}

} // namespace editor
