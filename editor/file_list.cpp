// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_list.h"

#include "folder_reader.h"
#include "reading_note.h"

#include <QAbstractListModel>
#include <QDir>

#include <utility>

namespace editor {

// The names of one folder's files, one line each, shown as they are and never edited.
class NameModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void show(const QStringList& names) {
        beginResetModel();
        QStringList shown = std::exchange(names_, names);
        endResetModel();
        releaseLater(std::move(shown));
    }
    const QStringList& names() const { return names_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(names_.size());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= names_.size())
            return {};
        return names_.at(index.row());
    }

private:
    QStringList names_;
};

FileList::FileList(QWidget* parent)
    : QListView(parent)
    , model_(new NameModel(this)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setModel(model_);
    readWith(new FolderReader(this));
}

void FileList::setPattern(const QString& pattern) {
    pattern_ = pattern;
    if (reader_)
        reader_->setPattern(pattern);
}

void FileList::readWith(FolderReader* reader) {
    if (reader_)
        disconnect(reader_, nullptr, this, nullptr);
    reader_ = reader;
    reader_->setPattern(pattern_);
    connect(reader_, &FolderReader::finished, this, &FileList::listingReady);
}

QString FileList::path() const {
    return QDir::toNativeSeparators(path_);
}

void FileList::setPath(const QString& folder) {
    path_ = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    model_->show({});
    waiting_ = true;
    if (!reader_->isReading() || reader_->folder() != path_)
        reader_->read(path_);
}

QString FileList::fileName() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : model_->names().value(selected.first().row());
}

bool FileList::isReading() const {
    return waiting_;
}

int FileList::count() const {
    return model_->rowCount();
}

QString FileList::text(int row) const {
    return model_->names().value(row);
}

int FileList::row(const QString& name) const {
    return int(model_->names().indexOf(name));
}

void FileList::listingReady() {
    if (!waiting_ || reader_->folder() != path_)
        return;
    waiting_ = false;
    model_->show(reader_->listing().files);
    viewport()->update();
    emit folderRead();
}

void FileList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (waiting_)
        paintReadingNote(*this, 0);
}

} // namespace editor
