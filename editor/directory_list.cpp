// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory_list.h"

#include "folder_reader.h"
#include "reading_note.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QScreen>

#include <stdexcept>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>

#include <cerrno>
#endif

namespace editor {
namespace {

[[noreturn]] void fail(const QString& description) {
    throw std::runtime_error(description.toStdString());
}

// The folder's path as a box shows it: shortened in the middle when it would make the box wider
// than half the screen, so the box and its buttons stay on the screen.
QString shownInBox(const QString& folder) {
    const QString path = QDir::toNativeSeparators(folder);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return path;
    const QFontMetrics metrics(QApplication::font("QMessageBox"));
    return metrics.elidedText(path, Qt::ElideMiddle, screen->availableGeometry().width() / 2);
}

// Whether the system refuses to look the path up at all, for its length.
bool tooLong([[maybe_unused]] const QString& folder) {
#ifdef Q_OS_UNIX
    struct stat status {};
    return ::stat(QFile::encodeName(folder).constData(), &status) != 0 && errno == ENAMETOOLONG;
#else
    return false;
#endif
}

void checkReadable(const QString& folder, bool drive) {
    const QString shown = shownInBox(folder);
    if (tooLong(folder))
        fail(QCoreApplication::translate("editor", "The folder \"%1\" cannot be opened: its path "
                                                   "is longer than the system allows.")
                 .arg(shown));
    const QFileInfo info(folder);
    if (!info.exists()) {
        // Only the top of a drive can be missing for want of a medium; any other folder has gone.
        if (drive || QDir(folder).isRoot())
            fail(QCoreApplication::translate(
                     "editor", "The folder \"%1\" cannot be found: the drive may have no medium, "
                               "or its network share may be out of reach.")
                     .arg(shown));
        fail(QCoreApplication::translate("editor", "The folder \"%1\" no longer exists.")
                 .arg(shown));
    }
    if (!info.isDir())
        fail(QCoreApplication::translate("editor", "\"%1\" is not a folder.").arg(shown));
#ifdef Q_OS_WIN
    const bool enterable = info.isReadable();
#else
    const bool enterable = info.isReadable() && info.isExecutable();
#endif
    if (!enterable)
        fail(QCoreApplication::translate("editor",
                                         "The folder \"%1\" cannot be read: permission denied.")
                 .arg(shown));
}

// The folder and every folder above it, the top first.
QStringList chainTo(const QString& folder) {
    QStringList chain;
    QDir dir(folder);
    do {
        chain.prepend(dir.absolutePath());
    } while (dir.cdUp());
    return chain;
}

QString indent(int depth) {
    return QString(depth * 2, QLatin1Char(' '));
}

} // namespace

// The lines of the list: the chain of folders down to the open one, then its subfolders by
// name. Texts and paths are made as a line is asked for, so a big folder costs one list of names.
class FolderModel : public QAbstractListModel {
public:
    explicit FolderModel(QObject* parent)
        : QAbstractListModel(parent)
        , icon_(QFileIconProvider().icon(QAbstractFileIconProvider::Folder)) {}

    void show(const QStringList& chain, const QStringList& subfolders) {
        beginResetModel();
        chain_ = chain;
        QStringList shown = std::exchange(subfolders_, subfolders);
        endResetModel();
        releaseLater(std::move(shown));
    }
    void showSubfolders(const QStringList& subfolders) {
        if (subfolders_.isEmpty() && subfolders.isEmpty())
            return;
        // The chain stays, so the current line and its highlight stay too.
        if (!subfolders_.isEmpty()) {
            beginRemoveRows({}, int(chain_.size()), rowCount() - 1);
            QStringList shown = std::exchange(subfolders_, {});
            endRemoveRows();
            releaseLater(std::move(shown));
        }
        if (subfolders.isEmpty())
            return;
        beginInsertRows({}, int(chain_.size()), int(chain_.size() + subfolders.size()) - 1);
        subfolders_ = subfolders;
        endInsertRows();
    }
    int chainLength() const { return int(chain_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(chain_.size() + subfolders_.size());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const int row = index.row();
        switch (role) {
        case Qt::DisplayRole:
            if (row == 0)
                return QDir::toNativeSeparators(chain_.first());
            if (row < chain_.size())
                return indent(row) + QFileInfo(chain_.at(row)).fileName();
            return indent(int(chain_.size())) + subfolders_.at(row - chain_.size());
        case Qt::DecorationRole:
            return icon_;
        case Qt::UserRole:
            return pathOf(row);
        default:
            return {};
        }
    }

private:
    QString pathOf(int row) const {
        if (row < chain_.size())
            return chain_.at(row);
        QString open = chain_.last();
        if (!open.endsWith(QLatin1Char('/')))
            open += QLatin1Char('/');
        return open + subfolders_.at(row - chain_.size());
    }

    QIcon icon_;
    QStringList chain_;
    QStringList subfolders_;
};

DirectoryList::DirectoryList(QWidget* parent)
    : QListView(parent)
    , model_(new FolderModel(this))
    , reader_(new FolderReader(this)) {
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(model_);
    connect(reader_, &FolderReader::finished, this, &DirectoryList::folderRead);
}

QString DirectoryList::path() const {
    return QDir::toNativeSeparators(path_);
}

void DirectoryList::setPath(const QString& folder) {
    open(folder, false);
}

void DirectoryList::openDrive(const QString& root) {
    open(root, true);
}

void DirectoryList::refresh() {
    const QString before = path_;
    for (QString folder = path_;; folder = QFileInfo(folder).absolutePath()) {
        try {
            open(folder, false);
            break;
        } catch (const std::runtime_error&) {
            if (QDir(folder).isRoot())
                return;
        }
    }
    if (path_ == before)
        emit changed();
}

bool DirectoryList::isReading() const {
    return reader_->isReading() && reader_->folder() == path_;
}

void DirectoryList::open(const QString& folder, bool drive) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    checkReadable(clean, drive);
    const QStringList chain = chainTo(clean);
    model_->show(chain, {});
    setCurrentIndex(model_->index(int(chain.size()) - 1));
    reader_->read(clean);

    const bool moved = clean != path_;
    path_ = clean;
    if (moved)
        emit changed();
}

void DirectoryList::folderRead() {
    if (reader_->folder() != path_)
        return;
    model_->showSubfolders(reader_->listing().subfolders);
    viewport()->update();
}

void DirectoryList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (isReading())
        paintReadingNote(*this, model_->chainLength());
}

int DirectoryList::count() const {
    return model_->rowCount();
}

QString DirectoryList::text(int row) const {
    return model_->index(row).data().toString();
}

QString DirectoryList::folderAt(int row) const {
    return folderOf(model_->index(row));
}

int DirectoryList::currentRow() const {
    return currentIndex().row();
}

QString DirectoryList::folderOf(const QModelIndex& index) {
    return index.data(Qt::UserRole).toString();
}

} // namespace editor
