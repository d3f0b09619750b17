// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>

namespace editor {

class FileNameModel;
class FolderChainModel;
class FolderReader;

// Why a folder cannot be opened. what() names the folder in full; describe() puts in whatever
// form of its path the teller has room for.
class FolderError : public std::runtime_error {
public:
    // `text` names the folder as "%1".
    FolderError(const QString& folder, const QString& text);
    // The folder, in Qt's form.
    const QString& folder() const { return folder_; }
    QString describe(const QString& shownFolder) const { return text_.arg(shownFolder); }

private:
    QString folder_;
    QString text_;
};

// The folder the editor browses, and its listing: the folders down to it with its subfolders
// (folders()), and its files that match the pattern (files()). One read of the folder, on a
// worker thread, fills both: the chain shows at once, the subfolders and the files together once
// the folder has been read. The directory list and the file list show the two models.
class OpenFolder : public QObject {
    Q_OBJECT

public:
    explicit OpenFolder(QObject* parent = nullptr);

    // The wildcard the files' names match, letter case ignored; taken by the next read.
    void setPattern(const QString& pattern);

    // The open folder in the platform's form: "C:\Pictures", "/home/tamsin", "/". Empty before
    // the first open.
    QString path() const;
    // The same in Qt's form, "/" between the names, as the models and the reads take it.
    const QString& folder() const { return folder_; }

    // Opens `folder`. Throws FolderError when it cannot be read, leaving everything as it was;
    // emits changed() when the open folder is a different one. Opening the open folder again
    // reads its subfolders again and leaves its files, and the one picked among them, alone.
    void open(const QString& folder);
    // Opens the top folder of a drive, as open() does; a missing one is told as a drive that may
    // have no medium.
    void openDrive(const QString& root);
    // Reads the open folder again, or when it has gone, opens the nearest folder above it that
    // is still there; emits changed() in either case, and both lists are read again.
    void refresh();

    // Whether the open folder's subfolders, or its files, are still being read.
    bool isReadingFolders() const;
    bool isReadingFiles() const { return filesPending_; }

    FolderChainModel* folders() const { return folders_; }
    FileNameModel* files() const { return files_; }
    // What reads the folder, for a test to slow it down.
    FolderReader* reader() const { return reader_; }

signals:
    // The open folder is a different one, or was read again: the file list starts anew.
    void changed();
    // A read has finished and the models show what it found.
    void listed();

private:
    void open(const QString& folder, bool drive);
    void folderRead();

    QString folder_;
    bool filesPending_ = false;
    FolderChainModel* folders_;
    FileNameModel* files_;
    FolderReader* reader_;
};

} // namespace editor
