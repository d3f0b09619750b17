#include "file_list.h"

#include <QDir>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace editor {

// Leaves out the folders inside the shown folder. The file system model must keep folders
// itself: when it filters them out, a change to the shown folder drops the folder's own row
// and the list falls back to the top of the file system.
class FilesOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setFolder(const QModelIndex& sourceFolder) {
        folder_ = sourceFolder;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        // Rows elsewhere only lead the way down to the shown folder.
        if (parent != folder_)
            return true;
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        return !files->isDir(files->index(row, 0, parent));
    }

private:
    QPersistentModelIndex folder_;
};

FileList::FileList(QWidget* parent)
    : QListView(parent)
    , model_(new QFileSystemModel(this))
    , files_(new FilesOnly(this)) {
    // No devices, pipes, sockets or broken links. Without QDir::CaseSensitive the name
    // patterns ignore letter case; with AllDirs they leave folders alone.
    model_->setFilter(QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setNameFilterDisables(false);
    files_->setSourceModel(model_);
    setModel(files_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
}

void FileList::setPattern(const QString& pattern) {
    model_->setNameFilters({pattern});
}

QString FileList::path() const {
    return QDir::toNativeSeparators(model_->rootPath());
}

void FileList::setPath(const QString& folder) {
    selectionModel()->clear();
    const QModelIndex shown = model_->setRootPath(QDir::fromNativeSeparators(folder));
    files_->setFolder(shown);
    setRootIndex(files_->mapFromSource(shown));
}

QString FileList::fileName() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    for (const QModelIndex& index : selected) {
        if (index.parent() == rootIndex())
            return model_->fileName(files_->mapToSource(index));
    }
    return {};
}

} // namespace editor
