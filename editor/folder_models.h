// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QStringList>

namespace editor {

// The lines of the directory list: the chain of folders from the top down to the open one, then
// the open one's subfolders by name. Texts and paths are made as a line is asked for, so a big
// folder costs one list of names. A line's folder, in Qt's form, is its Qt::UserRole.
class FolderChainModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Shows `chain` (the top first, the open folder last) with no subfolders yet.
    void showChain(const QStringList& chain);
    // Shows the open folder's subfolders below the chain, which stays as it is, and so does the
    // current line and its highlight.
    void showSubfolders(const QStringList& subfolders);
    int chainLength() const { return int(chain_.size()); }
    // What each line shows beside its text.
    void setIcon(const QIcon& icon) { icon_ = icon; }

    static QString folderOf(const QModelIndex& index);

    int rowCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString pathOf(int row) const;

    QIcon icon_;
    QStringList chain_;
    QStringList subfolders_;
};

// The names of one folder's files, one line each, shown as they are and never edited.
class FileNameModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void show(const QStringList& names);
    const QStringList& names() const { return names_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QStringList names_;
};

} // namespace editor
