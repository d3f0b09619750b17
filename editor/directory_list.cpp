// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory_list.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>

#include <stdexcept>

namespace editor {
namespace {

[[noreturn]] void fail(const QString& description) {
    throw std::runtime_error(description.toStdString());
}

void checkReadable(const QString& folder, bool drive) {
    const QString shown = QDir::toNativeSeparators(folder);
    const QFileInfo info(folder);
    if (!info.exists()) {
        // Only the top of a drive can be missing for want of a medium; any other folder has gone.
        if (drive || QDir(folder).isRoot())
            fail(QStringLiteral("The folder \"%1\" cannot be found: the drive may have no medium, "
                                "or its network share may be out of reach.")
                     .arg(shown));
        fail(QStringLiteral("The folder \"%1\" no longer exists.").arg(shown));
    }
    if (!info.isDir())
        fail(QStringLiteral("\"%1\" is not a folder.").arg(shown));
#ifdef Q_OS_WIN
    const bool enterable = info.isReadable();
#else
    const bool enterable = info.isReadable() && info.isExecutable();
#endif
    if (!enterable)
        fail(QStringLiteral("The folder \"%1\" cannot be read: permission denied.").arg(shown));
}

// The folder and every folder above it, the top first.
QStringList chainTo(const QString& folder) {
    QStringList chain;
    QDir dir(folder);
    do {
        chain.prepend(dir.absolutePath());
    } while (dir.cdUp());
    return chain;
}

QString itemText(const QString& folder, int depth) {
    const QString name =
        depth == 0 ? QDir::toNativeSeparators(folder) : QFileInfo(folder).fileName();
    return QString(depth * 2, QLatin1Char(' ')) + name;
}

} // namespace

DirectoryList::DirectoryList(QWidget* parent)
    : QListWidget(parent) {
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
}

QString DirectoryList::path() const {
    return QDir::toNativeSeparators(path_);
}

void DirectoryList::setPath(const QString& folder) {
    open(folder, false);
}

void DirectoryList::openDrive(const QString& root) {
    open(root, true);
}

void DirectoryList::open(const QString& folder, bool drive) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    checkReadable(clean, drive);
    const QStringList chain = chainTo(clean);
    const QStringList subfolders = QDir(clean).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);

    const QIcon icon = QFileIconProvider().icon(QAbstractFileIconProvider::Folder);
    clear();
    for (int depth = 0; depth < chain.size(); ++depth) {
        auto* item = new QListWidgetItem(icon, itemText(chain.at(depth), depth), this);
        item->setData(Qt::UserRole, chain.at(depth));
    }
    const QDir open(clean);
    for (const QString& name : subfolders) {
        const QString path = open.absoluteFilePath(name);
        auto* item = new QListWidgetItem(icon, itemText(path, int(chain.size())), this);
        item->setData(Qt::UserRole, path);
    }
    setCurrentRow(int(chain.size()) - 1);

    const bool moved = clean != path_;
    path_ = clean;
    if (moved)
        emit changed();
}

QString DirectoryList::folderOf(const QListWidgetItem* item) {
    return item->data(Qt::UserRole).toString();
}

} // namespace editor
