// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_list.h"

#include "folder_models.h"
#include "open_folder.h"
#include "reading_note.h"

namespace editor {

// Shows the file names OpenFolder holds and keeps only the selection itself. The listed signal
// repaints the viewport, so the reading note goes even when no row changed.
FileList::FileList(OpenFolder& folder, QWidget* parent)
    : QListView(parent)
    , folder_(folder) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setModel(folder_.files());
    connect(&folder_, &OpenFolder::listed, viewport(), qOverload<>(&QWidget::update));
}

QString FileList::path() const {
    return folder_.path();
}

QString FileList::fileName() const {
    // Goes by the selection, not the current index, which can be set with nothing selected. Single
    // selection makes the first index the only one.
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : text(selected.first().row());
}

bool FileList::isReading() const {
    return folder_.isReadingFiles();
}

int FileList::count() const {
    return folder_.files()->rowCount();
}

QString FileList::text(int row) const {
    // value() gives an empty string for a row out of range.
    return folder_.files()->names().value(row);
}

int FileList::row(const QString& name) const {
    // An exact, case-sensitive match; -1 when the name is not listed.
    return int(folder_.files()->names().indexOf(name));
}

void FileList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    // Row 0, since no lines stand ahead of the files here.
    if (isReading())
        paintReadingNote(*this, 0);
}

} // namespace editor
