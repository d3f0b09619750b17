#include "editor_fixture.h"

#include "directory_list.h"
#include "file_list.h"
#include "picture_table.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

namespace testing {
namespace {

constexpr int kListingTimeoutMs = 10000;

} // namespace

bool writeBitmap(const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image.save(path, "BMP");
}

WorkFolder::WorkFolder()
    : previous_(QDir::currentPath()) {
    if (dir_.isValid())
        QDir::setCurrent(dir_.path());
}

WorkFolder::~WorkFolder() {
    QDir::setCurrent(previous_);
}

bool WorkFolder::makeDatabase() const {
    return picture_table::createDatabaseIfMissing(
        file(QString::fromLatin1(picture_table::kDatabaseFileName)));
}

void EditorWindow::fill(const QStringList& texts) {
    List1->addItems(texts);
    EntryCount = std::int16_t(List1->count());
    HasEntries = EntryCount > 0;
}

QStringList EditorWindow::texts() const {
    QStringList all;
    for (int i = 0; i < List1->count(); ++i)
        all << List1->item(i)->text();
    return all;
}

int EditorWindow::selectedRow() const {
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    return selected.isEmpty() ? -1 : List1->row(selected.first());
}

editor::DirectoryList* EditorWindow::dir1() const {
    return findChild<editor::DirectoryList*>(QStringLiteral("Dir1"));
}

editor::FileList* EditorWindow::file1() const {
    return findChild<editor::FileList*>(QStringLiteral("File1"));
}

QPushButton* EditorWindow::command1() const {
    return findChild<QPushButton*>(QStringLiteral("Command1"));
}

QPushButton* EditorWindow::command2() const {
    return findChild<QPushButton*>(QStringLiteral("Command2"));
}

QListWidget* EditorWindow::list1() const {
    return List1;
}

void EditorWindow::openFolder(const QString& folder) {
    dir1()->setPath(folder);
}

QStringList EditorWindow::listFolder(const QString& folder) {
    auto* files = qobject_cast<QSortFilterProxyModel*>(file1()->model());
    QSignalSpy loaded(files->sourceModel(), SIGNAL(directoryLoaded(QString)));
    openFolder(folder);
    const QString wanted = QDir::cleanPath(folder);
    const bool done = QTest::qWaitFor(
        [&] {
            for (const QList<QVariant>& signal : loaded) {
                if (QDir::cleanPath(signal.at(0).toString()) == wanted)
                    return true;
            }
            return false;
        },
        kListingTimeoutMs);
    if (!done)
        return {QStringLiteral("<never read>")};
    QStringList names;
    const QModelIndex root = file1()->rootIndex();
    for (int row = 0; row < files->rowCount(root); ++row)
        names << files->index(row, 0, root).data().toString();
    names.sort();
    return names;
}

QString describe(const QString& text, const QString& title, int flags) {
    return QStringLiteral("%1 | %2 | %3").arg(text, title).arg(flags);
}

QStringList describe(const QList<platform::ScriptedMessageBox::Shown>& shown) {
    QStringList all;
    for (const platform::ScriptedMessageBox::Shown& box : shown)
        all << describe(box.text, box.title, box.flags);
    return all;
}

QModelIndex fileIndex(const editor::FileList& list, const QString& name) {
    const QAbstractItemModel* model = list.model();
    const QModelIndex root = list.rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

bool EditorWindow::clickFile(const QString& name) {
    editor::FileList* list = file1();
    // The list may still be filling and sorting: click until the click lands on the file.
    return QTest::qWaitFor(
        [&] {
            const QModelIndex index = fileIndex(*list, name);
            if (!index.isValid())
                return false;
            list->scrollTo(index);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(index).center());
            return list->fileName() == name;
        },
        kListingTimeoutMs);
}

bool EditorWindow::add(const QString& folder, const QString& name) {
    openFolder(folder);
    if (!clickFile(name))
        return false;
    command1()->click();
    return true;
}

void EditorWindow::remove(int row) {
    QListWidgetItem* item = List1->item(row);
    List1->scrollToItem(item);
    QTest::mouseClick(List1->viewport(), Qt::LeftButton, {}, List1->visualItemRect(item).center());
    command2()->click();
}

void EditorWindow::trigger(const char* action) {
    findChild<QAction*>(QString::fromLatin1(action))->trigger();
}

} // namespace testing
