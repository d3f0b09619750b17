// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory_list.h"

#include "folder_models.h"
#include "open_folder.h"
#include "reading_note.h"

#include <QFileIconProvider>

namespace editor {

// Shows the lines of the folder model that OpenFolder holds and keeps no copy, so path, reading
// state and rows are asked for afresh on each call. A model reset moves the current line to the
// open folder, the last of the chain: with a chain of 3, row 2.
DirectoryList::DirectoryList(OpenFolder& folder, QWidget* parent)
    : QListView(parent)
    , folder_(folder) {
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    FolderChainModel* lines = folder_.folders();
    lines->setIcon(QFileIconProvider().icon(QAbstractFileIconProvider::Folder));
    // Must stay ahead of the modelReset connection below: slots run in the order they were
    // connected.
    setModel(lines);
    // After the view's own reset, which leaves no line current.
    connect(lines, &QAbstractItemModel::modelReset, this,
            [this, lines] { setCurrentIndex(lines->index(lines->chainLength() - 1)); });
    // Repaints the viewport, where the items and the note are drawn, so the note goes once reading
    // has ended.
    connect(&folder_, &OpenFolder::listed, viewport(), qOverload<>(&QWidget::update));
}

QString DirectoryList::path() const {
    return folder_.path();
}

bool DirectoryList::isReading() const {
    return folder_.isReadingFolders();
}

// The note is drawn after the lines, and is given the chain's length, the row where subfolders
// begin.
void DirectoryList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (isReading())
        paintReadingNote(*this, folder_.folders()->chainLength());
}

int DirectoryList::count() const {
    return model()->rowCount();
}

QString DirectoryList::text(int row) const {
    return model()->index(row, 0).data().toString();
}

QString DirectoryList::folderAt(int row) const {
    return folderOf(model()->index(row, 0));
}

int DirectoryList::currentRow() const {
    // With no current line this is -1.
    return currentIndex().row();
}

QString DirectoryList::folderOf(const QModelIndex& index) {
    return FolderChainModel::folderOf(index);
}

} // namespace editor
