// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>

namespace editor {

class FolderReader;
class FolderModel;

// The directory list: the folders from the top down to the open one, then the open one's
// subfolders. Opening a folder is the owner's business (activate a line, then setPath). The
// subfolders are read on a worker thread: the folders above show at once, and the subfolders
// all together once the folder has been read.
class DirectoryList : public QListView {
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
    // Reads the open folder again, or when it has gone, opens the nearest folder above it that
    // is still there; emits changed() in either case, so the file list reads it again too.
    void refresh();
    // Whether the open folder's subfolders are still being read.
    bool isReading() const;
    // The reader of the open folder, which the file list may share.
    FolderReader* reader() const { return reader_; }

    // The lines as the list shows them, and the folder each stands for, in Qt's form.
    int count() const;
    QString text(int row) const;
    QString folderAt(int row) const;
    int currentRow() const;
    static QString folderOf(const QModelIndex& index);

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void open(const QString& folder, bool drive);
    void folderRead();

    QString path_;
    FolderModel* model_;
    FolderReader* reader_;
};

} // namespace editor
