// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>

namespace editor {

class OpenFolder;

// The directory list: the folders from the top down to the open one, then the open one's
// subfolders, as `folder` lists them. Opening a folder is the owner's business (activate a line,
// then open it). The open folder's line is the current one.
class DirectoryList : public QListView {
    Q_OBJECT

public:
    explicit DirectoryList(OpenFolder& folder, QWidget* parent = nullptr);

    // The folder shown open, in the platform's form.
    QString path() const;
    // Whether the open folder's subfolders are still being read (the list says so).
    bool isReading() const;

    // The lines as the list shows them, and the folder each stands for, in Qt's form.
    int count() const;
    QString text(int row) const;
    QString folderAt(int row) const;
    int currentRow() const;
    static QString folderOf(const QModelIndex& index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OpenFolder& folder_;
};

} // namespace editor
