// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

namespace editor {

// The directory list: the folders from the top down to the open one, then the open one's
// subfolders. Opening a folder is the owner's business (activate an item, then setPath).
class DirectoryList : public QListWidget {
    Q_OBJECT

public:
    explicit DirectoryList(QWidget* parent = nullptr);

    // The open folder in the platform's form: "C:\Pictures", "/home/tamsin", "/".
    QString path() const;
    // Opens `folder`. Throws std::runtime_error with a description when it cannot be read,
    // leaving the list as it was; emits changed() when the open folder is a different one.
    void setPath(const QString& folder);
    // Opens the top folder of a drive, as setPath does; a missing one is told as a drive that
    // may have no medium.
    void openDrive(const QString& root);
    // The folder that `item` stands for, in Qt's form.
    static QString folderOf(const QListWidgetItem* item);

signals:
    void changed();

private:
    void open(const QString& folder, bool drive);

    QString path_;
};

} // namespace editor
