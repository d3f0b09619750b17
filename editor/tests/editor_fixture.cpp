// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_fixture.h"

#include "directory_list.h"
#include "file_list.h"
#include "open_folder.h"
#include "picture_table.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace testing {
namespace {

// Drives the editor window as a user would and prepares the folders that tests work in.
// EditorWindow finds its child controls by type or object name and sends them real mouse events.
// Listings arrive while the event loop runs, so steps that depend on one spin the loop until the
// lists stop reading or this many milliseconds have passed. add() chains openFolder(), clickFile()
// and press(), while remove() chains clickEntry() and press(). WorkFolder and DeepFolder put back
// in their destructors what their constructors changed.
constexpr int kListingTimeoutMs = 10000;

} // namespace

bool writeBitmap(const QString& path) {
    // mkpath() also succeeds when the folder already exists, so several bitmaps can share one
    // folder.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image.save(path, "BMP");
}

WorkFolder::WorkFolder()
    : previous_(QDir::currentPath()) {
    // Without a temporary folder the current directory stays as it was, and isValid() tells the
    // test.
    if (dir_.isValid())
        QDir::setCurrent(dir_.path());
}

WorkFolder::~WorkFolder() {
    // This runs before dir_ is destroyed, so the process has already left the folder when
    // QTemporaryDir removes it.
    QDir::setCurrent(previous_);
}

bool WorkFolder::makeDatabase() const {
    return picture_table::createDatabaseIfMissing(
        file(QString::fromLatin1(picture_table::kDatabaseFileName)));
}

DeepFolder::DeepFolder(const QString& base, int depth, const QString& name)
    : base_(base)
    , depth_(depth)
    , name_(name) {
    const QByteArray step = QFile::encodeName(name);
    int fd = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Each step is made relative to the descriptor of the folder above, so the full path is never
    // handed to the system. The first failure ends the loop with made_ below depth, which
    // isValid() reports.
    while (fd >= 0 && made_ < depth && ::mkdirat(fd, step.constData(), 0755) == 0) {
        ++made_;
        // The child is opened before its parent is closed, because the parent's descriptor is the
        // only way down. If this open fails, made_ already counts the new folder.
        const int below = ::openat(fd, step.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = below;
    }
    if (fd >= 0)
        ::close(fd);
}

DeepFolder::~DeepFolder() {
    const QByteArray step = QFile::encodeName(name_);
    std::vector<int> levels{
        ::open(QFile::encodeName(base_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // Collects the parents of the folders made: for made_ = 3 these are the base and the folders
    // one and two steps below it.
    while (levels.back() >= 0 && int(levels.size()) < made_)
        levels.push_back(
            ::openat(levels.back(), step.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Goes from the deepest parent up, since AT_REMOVEDIR removes a folder only when it is empty.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        if (*level >= 0) {
            ::unlinkat(*level, step.constData(), AT_REMOVEDIR);
            ::close(*level);
        }
    }
}

QString DeepFolder::path(int level) const {
    // Level 0 is the base itself; base "/t", name "d" and level 2 give "/t/d/d".
    QString path = base_;
    for (int i = 0; i < level; ++i)
        path += QLatin1Char('/') + name_;
    return path;
}

void EditorWindow::fill(const QStringList& texts) {
    List1->addItems(texts);
}

QStringList EditorWindow::texts() const {
    QStringList all;
    for (int i = 0; i < List1->count(); ++i)
        all << List1->item(i)->text();
    return all;
}

int EditorWindow::selectedRow() const {
    // Asks for the selection, not the current row, because a list can have a current row with
    // nothing selected.
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    return selected.isEmpty() ? -1 : List1->row(selected.first());
}

editor::OpenFolder* EditorWindow::folder() const {
    return findChild<editor::OpenFolder*>();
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
    // The parameter hides the method of the same name, hence this->.
    this->folder()->open(folder);
    // A timeout only warns here, so callers that need the listing check for it again themselves.
    if (!QTest::qWaitFor([&] { return !dir1()->isReading() && !file1()->isReading(); },
                         kListingTimeoutMs))
        qWarning("%s is still being read", qPrintable(folder));
}

QStringList EditorWindow::listFolder(const QString& folder) {
    openFolder(folder);
    // A marker entry stands in for a half-read listing, so a comparison fails with a readable
    // reason.
    if (!QTest::qWaitFor([&] { return !file1()->isReading(); }, kListingTimeoutMs))
        return {QStringLiteral("<still reading>")};
    QStringList names;
    for (int row = 0; row < file1()->count(); ++row)
        names << file1()->text(row);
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

QModelIndex fileItem(const editor::FileList& list, const QString& name) {
    const int row = list.row(name);
    return row < 0 ? QModelIndex() : list.model()->index(row, 0);
}

bool EditorWindow::clickFile(const QString& name) {
    editor::FileList* list = file1();
    if (!QTest::qWaitFor([&] { return fileItem(*list, name).isValid(); }, kListingTimeoutMs))
        return false;
    const QModelIndex item = fileItem(*list, name);
    // visualRect() is in viewport coordinates, so the line has to be scrolled into view before its
    // centre can be clicked.
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    // The line having been clicked is not enough: the list must also report this name as its
    // chosen file.
    return list->fileName() == name;
}

bool EditorWindow::showActive() {
    show();
    activateWindow();
    return QTest::qWaitForWindowActive(this);
}

void EditorWindow::press(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

void EditorWindow::clickEntry(int row) {
    QListWidgetItem* item = List1->item(row);
    List1->scrollToItem(item);
    QTest::mouseClick(List1->viewport(), Qt::LeftButton, {}, List1->visualItemRect(item).center());
}

bool EditorWindow::clickBelowEntries() {
    const QRect last = List1->visualItemRect(List1->item(List1->count() - 1));
    // Aims one entry height under the last entry: with its bottom at y = 37 and a height of 18,
    // the click goes to y = 55.
    const QPoint below(last.center().x(), last.bottom() + last.height());
    if (!List1->viewport()->rect().contains(below) || List1->itemAt(below))
        return false;
    QTest::mouseClick(List1->viewport(), Qt::LeftButton, {}, below);
    return true;
}

bool EditorWindow::add(const QString& folder, const QString& name) {
    openFolder(folder);
    if (!clickFile(name))
        return false;
    // True means the button was pressed, not that an entry was added.
    press(command1());
    return true;
}

void EditorWindow::remove(int row) {
    clickEntry(row);
    press(command2());
}

void EditorWindow::trigger(const char* action) {
    // `action` is the object name, such as "Save", not the caption, and it must name an existing
    // action.
    findChild<QAction*>(QString::fromLatin1(action))->trigger();
}

} // namespace testing
