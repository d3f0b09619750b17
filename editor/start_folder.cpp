// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "start_folder.h"

#include "folder_names.h"
#include "folders.h"

#include <QDir>
#include <QFileInfo>

namespace editor {

StartFolder startFolder() {
    StartFolder start;
    std::filesystem::path current = platform::currentDirectory();
    // Up to the first folder whose name decodes to text that names it again.
    QString folder = platform::exactText(current.native());
    while (folder.isNull() && current.has_relative_path()) {
        current = current.parent_path();
        folder = platform::exactText(current.native());
        start.nameInexact = true;
    }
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
