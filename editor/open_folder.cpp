// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "open_folder.h"

#include "folder_models.h"
#include "folder_names.h"
#include "folder_reader.h"
#include "folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace editor {
namespace {

// Opens a folder in two stages. The private open() cleans the path and lets checkReadable() throw
// through fail() before anything has changed, then shows the chain of parents and starts a read.
// When the reader signals that it has finished, folderRead() drops a result for a folder that is
// no longer the open one and otherwise fills the models. filesPending_ links the stages: it is set
// when the file list is emptied and cleared when the files arrive.
[[noreturn]] void fail(const QString& folder, const char* text) {
    throw FolderError(folder, QCoreApplication::translate("editor", text));
}

void checkReadable(const QString& folder, bool drive) {
    if (platform::pathTooLong(platform::nativePath(folder)))
        fail(folder, QT_TRANSLATE_NOOP("editor", "The folder \"%1\" cannot be opened: its path is "
                                                 "longer than the system allows."));
    const QFileInfo info(folder);
    if (!info.exists()) {
        // Only the top of a drive can be missing for want of a medium; any other folder has gone.
        if (drive || QDir(folder).isRoot())
            fail(folder, QT_TRANSLATE_NOOP("editor",
                                           "The folder \"%1\" cannot be found: the drive may have "
                                           "no medium, or its network share may be out of reach."));
        fail(folder, QT_TRANSLATE_NOOP("editor", "The folder \"%1\" no longer exists."));
    }
    if (!info.isDir())
        fail(folder, QT_TRANSLATE_NOOP("editor", "\"%1\" is not a folder."));
#ifdef Q_OS_WIN
    const bool enterable = info.isReadable();
#else
    // Read permission gives a directory's names, but reaching the entries behind them takes the
    // execute permission too.
    const bool enterable = info.isReadable() && info.isExecutable();
#endif
    if (!enterable)
        fail(folder,
             QT_TRANSLATE_NOOP("editor", "The folder \"%1\" cannot be read: permission denied."));
}

// The folder and every folder above it, the top first.
QStringList chainTo(const QString& folder) {
    QStringList chain;
    QDir dir(folder);
    // cdUp() fails at the root, after the root has been added: "/home/tamsin" gives "/", "/home",
    // "/home/tamsin".
    do {
        chain.prepend(dir.absolutePath());
    } while (dir.cdUp());
    return chain;
}

} // namespace

FolderError::FolderError(const QString& folder, const QString& text)
    : std::runtime_error(text.arg(QDir::toNativeSeparators(folder)).toStdString())
    , folder_(folder)
    , text_(text) {}

OpenFolder::OpenFolder(QObject* parent)
    : QObject(parent)
    , folders_(new FolderChainModel(this))
    , files_(new FileNameModel(this))
    , reader_(new FolderReader(this)) {
    connect(reader_, &FolderReader::finished, this, &OpenFolder::folderRead);
}

void OpenFolder::setPattern(const QString& pattern) {
    reader_->setPattern(pattern);
}

QString OpenFolder::path() const {
    return QDir::toNativeSeparators(folder_);
}

void OpenFolder::open(const QString& folder) {
    open(folder, false);
}

void OpenFolder::openDrive(const QString& root) {
    open(root, true);
}

void OpenFolder::refresh() {
    const QString before = folder_;
    // With /a/b gone, "/a/b/c" fails, then "/a/b", and "/a" opens. When even the root fails, the
    // open folder and its files stay as they were.
    for (QString folder = folder_;; folder = QFileInfo(folder).absolutePath()) {
        try {
            open(folder, false);
            break;
        } catch (const FolderError&) {
            if (QDir(folder).isRoot())
                return;
        }
    }
    // open() returns early for the folder already open, so its files are emptied and announced
    // here. For a different folder open() has done both.
    if (folder_ == before) {
        files_->show({});
        filesPending_ = true;
        emit changed();
    }
}

bool OpenFolder::isReadingFolders() const {
    return reader_->isReading();
}

void OpenFolder::open(const QString& folder, bool drive) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    checkReadable(clean, drive);
    folders_->showChain(chainTo(clean));
    // This comes before the early return so that opening the same folder again still renews its
    // subfolders.
    reader_->read(clean);
    if (clean == folder_)
        return;
    folder_ = clean;
    files_->show({});
    filesPending_ = true;
    emit changed();
}

void OpenFolder::folderRead() {
    if (reader_->folder() != folder_)
        return;
    folders_->showSubfolders(reader_->listing().subfolders);
    if (filesPending_) {
        filesPending_ = false;
        files_->show(reader_->listing().files);
    }
    emit listed();
}

} // namespace editor
