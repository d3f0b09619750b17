// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_list.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>

#include <algorithm>

namespace editor {
namespace {

// How long one slice may read before the window gets its turn again.
constexpr qint64 kSliceNs = 15'000'000;

bool alphabetical(const QString& a, const QString& b) {
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

} // namespace

FileList::FileList(QWidget* parent)
    : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    reader_.setInterval(0);
    connect(&reader_, &QTimer::timeout, this, &FileList::readSlice);
}

FileList::~FileList() = default;

void FileList::setPattern(const QString& pattern) {
    pattern_ = pattern;
}

QString FileList::path() const {
    return QDir::toNativeSeparators(path_);
}

void FileList::setPath(const QString& folder) {
    clear();
    found_.clear();
    path_ = QDir::fromNativeSeparators(folder);
    // Without QDir::System no devices, pipes, sockets or broken links; without
    // QDir::CaseSensitive the pattern ignores letter case.
    reading_ = std::make_unique<QDirIterator>(path_, QStringList{pattern_}, QDir::Files);
    reader_.start();
}

QString FileList::fileName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

bool FileList::isReading() const {
    return reader_.isActive();
}

void FileList::readSlice() {
    QElapsedTimer slice;
    slice.start();
    while (reading_->hasNext()) {
        found_ << reading_->nextFileInfo().fileName();
        if (slice.nsecsElapsed() > kSliceNs)
            return;
    }
    reader_.stop();
    reading_.reset();
    std::sort(found_.begin(), found_.end(), alphabetical);
    addItems(found_);
    found_.clear();
    emit folderRead();
}

} // namespace editor
