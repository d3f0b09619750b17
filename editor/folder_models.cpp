// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_models.h"

#include "folder_reader.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace editor {
namespace {

// Feeds two flat list views from plain lists of names. In the folder model, row numbers run
// through the chain first and then the subfolders, so chainLength() is both the first subfolder's
// row and its depth. showChain() has to come before showSubfolders(), because a subfolder's path
// is built on the chain's last entry. Names being replaced are handed to releaseLater() only after
// the matching end call has told the views.
QString indent(int depth) {
    return QString(depth * 2, QLatin1Char(' '));
}

// Lines are picked, never edited, and hold nothing below them.
Qt::ItemFlags lineFlags(const QModelIndex& index) {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

} // namespace

void FolderChainModel::showChain(const QStringList& chain) {
    beginResetModel();
    chain_ = chain;
    // The old subfolders go in the same reset, so no view sees them below the new chain.
    QStringList shown = std::exchange(subfolders_, {});
    endResetModel();
    releaseLater(std::move(shown));
}

void FolderChainModel::showSubfolders(const QStringList& subfolders) {
    if (subfolders_.isEmpty() && subfolders.isEmpty())
        return;
    if (!subfolders_.isEmpty()) {
        // A chain of 3 with 4 subfolders removes rows 3 to 6; rowCount() must still count the old
        // names here.
        beginRemoveRows({}, chainLength(), rowCount() - 1);
        QStringList shown = std::exchange(subfolders_, {});
        endRemoveRows();
        releaseLater(std::move(shown));
    }
    // An empty insertion would put the last row before the first, which beginInsertRows() does not
    // allow.
    if (subfolders.isEmpty())
        return;
    beginInsertRows({}, chainLength(), chainLength() + int(subfolders.size()) - 1);
    subfolders_ = subfolders;
    endInsertRows();
}

QString FolderChainModel::folderOf(const QModelIndex& index) {
    return index.data(Qt::UserRole).toString();
}

int FolderChainModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(chain_.size() + subfolders_.size());
}

Qt::ItemFlags FolderChainModel::flags(const QModelIndex& index) const {
    return lineFlags(index);
}

QVariant FolderChainModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        // The top is shown whole, since fileName() of a root such as "/" is empty.
        if (row == 0)
            return QDir::toNativeSeparators(chain_.first());
        if (row < chain_.size())
            return indent(row) + QFileInfo(chain_.at(row)).fileName();
        // With a chain of 3, row 4 is subfolder 1, indented six spaces.
        return indent(chainLength()) + subfolders_.at(row - chain_.size());
    case Qt::DecorationRole:
        return icon_;
    case Qt::UserRole:
        return pathOf(row);
    default:
        return {};
    }
}

QString FolderChainModel::pathOf(int row) const {
    if (row < chain_.size())
        return chain_.at(row);
    QString open = chain_.last();
    // A root already ends in a slash: "/" and "usr" give "/usr", not "//usr".
    if (!open.endsWith(QLatin1Char('/')))
        open += QLatin1Char('/');
    return open + subfolders_.at(row - chain_.size());
}

void FileNameModel::show(const QStringList& names) {
    beginResetModel();
    QStringList shown = std::exchange(names_, names);
    endResetModel();
    releaseLater(std::move(shown));
}

int FileNameModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(names_.size());
}

Qt::ItemFlags FileNameModel::flags(const QModelIndex& index) const {
    return lineFlags(index);
}

QVariant FileNameModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= names_.size())
        return {};
    return names_.at(index.row());
}

} // namespace editor
