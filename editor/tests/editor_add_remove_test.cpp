// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory_list.h"
#include "editor_fixture.h"
#include "file_list.h"
#include "picture_list.h"
#include "picture_table.h"
#include "scripted_message_box.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

using testing::EditorWindow;

namespace {

using platform::ScriptedMessageBox;
using testing::describe;

// Drives the editor window with scripted message boxes and checks what adding and removing do to
// the entries, the highlight, the two buttons and the saved table. Tests that need a window build
// an Editing, which owns the work folder, the box and the window, and then act through
// EditorWindow. The boxes shown are turned into text by describe() and compared with the constants
// below. Add is expected to walk the list first, moving the highlight along as it compares, which
// is why so many tests check the selected row.
const QString kDuplicate = describe("Picture Already In The List", "No Add..", 48);
const QString kNoFile = describe("You Have To Select A File First!", "Sorry...", 48);
const QString kFull = describe("The List Is Full", "No Add..", 48);

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Spells out the expected entry here instead of calling candidatePath(), so that a mistake in that
// function cannot hide itself. The folder "/w/pics" with "a.bmp" gives "/w/pics/a.bmp" where the
// separator is a slash.
QString entryFor(const QString& folder, const QString& name) {
    return native(folder) + QDir::separator() + name;
}

// The order of the members matters: they are destroyed in reverse, so the window goes before the
// box it was given and before the folder it browses.
struct Editing {
    testing::WorkFolder folder;
    platform::ScriptedMessageBox box;
    std::unique_ptr<EditorWindow> form;
    // The selected row each time a box was shown.
    QList<int> selectedAtBox;
    // Whether the window holds the keyboard focus, as a user's window does.
    bool active = false;

    Editing() {
        // Three of these paths differ only in letter case, which
        // caseDifferentPathsAreDifferentEntries() relies on.
        for (const char* file :
             {"pics/a.bmp", "pics/A.bmp", "pics/b.bmp", "pics/c.bmp", "Pics/a.bmp", "other/a.bmp"})
            testing::writeBitmap(folder.file(QString::fromLatin1(file)));
        // The bitmaps are written before the window is made, and the work folder is the one drive
        // it offers.
        form = std::make_unique<EditorWindow>(
            box, std::vector<platform::Drive>{{folder.path(), QStringLiteral("work")}});
        active = form->showActive();
        // The row is noted while the box is up, which tells a highlight set before the message
        // from one set after it. The handler keeps a pointer to this object, so an Editing has to
        // stay where it was built.
        box.onShow = [this](const ScriptedMessageBox::Shown&) {
            selectedAtBox << form->selectedRow();
        };
    }
    QString pics() const { return folder.file("pics"); }
    // Checks that the 16-bit count agrees with the widget's own. A failing QCOMPARE returns from
    // this function only: the test is marked as failed but its remaining lines still run.
    void checkState() const {
        QCOMPARE(int(form->entryCount()), form->list1()->count());
        QCOMPARE(form->hasEntries(), form->entryCount() > 0);
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not a
// test itself but fills the rows for the test of the same name, which then runs once for each row.
class AddRemoveTest : public QObject {
    Q_OBJECT

private slots:
    void candidatePath_data();
    void candidatePath();
    void firstAddSelectsNothing();
    void addSelectsLastEntryCompared();
    void duplicateRefused_data();
    void duplicateRefused();
    void sameNameInTwoFolders();
    void caseDifferentPathsAreDifferentEntries();
    void noSelection_data();
    void noSelection();
    void rootDoublesTheSeparator();
    void fullListRefused_data();
    void fullListRefused();
    void addToAlmostFullList();
    void removeOneOfSeveral();
    void removeToEmpty();
    void focusEnablesNoRemove();
    void removeWithNoneHighlighted_data();
    void removeWithNoneHighlighted();
    void keyboardHighlightEnablesRemove();
};

void AddRemoveTest::candidatePath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("entry");
    const QString sep = QDir::separator();
    // Where the root is "/", the expected entry is "//a.bmp".
    const QString root = native(QDir::rootPath());
    QTest::newRow("folder") << native("/home/tamsin/pics") << "a.bmp"
                            << native("/home/tamsin/pics") + sep + "a.bmp";
    QTest::newRow("root doubles the separator") << root << "a.bmp" << root + sep + "a.bmp";
    // The folder is taken as plain text on every platform: where the separator is a slash, the
    // result is "C:\/SUNSET.BMP".
    QTest::newRow("drive root") << "C:\\"
                                << "SUNSET.BMP"
                                << "C:\\" + sep + "SUNSET.BMP";
    // An empty name is not refused at this level; the entry is then the folder with a separator at
    // its end.
    QTest::newRow("no file") << native("/pics") << "" << native("/pics") + sep;
}

void AddRemoveTest::candidatePath() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, entry);
    QCOMPARE(editor::candidatePath(folder, name), entry);
}

// With an empty list the walk has nothing to compare, so no row becomes highlighted and the remove
// button stays off even though the list now has an entry.
void AddRemoveTest::firstAddSelectsNothing() {
    Editing e;
    QVERIFY(e.active);
    QVERIFY(e.form->add(e.pics(), "a.bmp"));
    QCOMPARE(e.form->texts(), QStringList{entryFor(e.pics(), "a.bmp")});
    QVERIFY(e.box.shown.isEmpty());
    QCOMPARE(e.form->selectedRow(), -1);
    QVERIFY(!e.form->command1()->isEnabled());
    QVERIFY(!e.form->command2()->isEnabled());
    e.checkState();
}

void AddRemoveTest::addSelectsLastEntryCompared() {
    Editing e;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        QVERIFY(e.form->add(e.pics(), name));
    QCOMPARE(e.form->texts(), (QStringList{entryFor(e.pics(), "a.bmp"), entryFor(e.pics(), "b.bmp"),
                                           entryFor(e.pics(), "c.bmp")}));
    // None of the three adds may have brought up a message.
    QVERIFY(e.box.shown.isEmpty());
    // The walk before the third add ended on the second entry.
    QCOMPARE(e.form->selectedRow(), 1);
    QVERIFY(e.form->command2()->isEnabled());
    // The add button turns itself off after an add, so the next one needs a new click on a file.
    QVERIFY(!e.form->command1()->isEnabled());
    e.checkState();
}

void AddRemoveTest::duplicateRefused_data() {
    // Here duplicateRow is both the place of the equal entry and the row where the walk has to
    // stop.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("again");
    QTest::addColumn<int>("duplicateRow");
    QTest::newRow("only entry") << QStringList{"a.bmp"} << "a.bmp" << 0;
    QTest::newRow("first of three") << QStringList{"a.bmp", "b.bmp", "c.bmp"} << "a.bmp" << 0;
    QTest::newRow("middle of three") << QStringList{"a.bmp", "b.bmp", "c.bmp"} << "b.bmp" << 1;
    QTest::newRow("last of three") << QStringList{"a.bmp", "b.bmp", "c.bmp"} << "c.bmp" << 2;
}

void AddRemoveTest::duplicateRefused() {
    QFETCH(QStringList, names);
    QFETCH(QString, again);
    QFETCH(int, duplicateRow);
    Editing e;
    for (const QString& name : names)
        QVERIFY(e.form->add(e.pics(), name));
    const QStringList before = e.form->texts();
    // Drops any rows noted during the setup, so that the comparison below sees just the box from
    // the second add.
    e.selectedAtBox.clear();

    // The helper returns true although the entry is refused, so its result does not show that
    // anything was added. The message and the unchanged texts do.
    QVERIFY(e.form->add(e.pics(), again));
    QCOMPARE(describe(e.box.shown), QStringList{kDuplicate});
    // The duplicate is selected while the message is up, and stays selected.
    QCOMPARE(e.selectedAtBox, QList<int>{duplicateRow});
    QCOMPARE(e.form->selectedRow(), duplicateRow);
    QCOMPARE(e.form->texts(), before);
    QVERIFY(!e.form->command1()->isEnabled());
    QVERIFY(e.form->command2()->isEnabled());
    e.checkState();
}

// The whole path is compared, not the file name alone, so the second "a.bmp" is a new entry.
void AddRemoveTest::sameNameInTwoFolders() {
    Editing e;
    QVERIFY(e.form->add(e.pics(), "a.bmp"));
    QVERIFY(e.form->add(e.folder.file("other"), "a.bmp"));
    QCOMPARE(e.form->texts(),
             (QStringList{entryFor(e.pics(), "a.bmp"), entryFor(e.folder.file("other"), "a.bmp")}));
    QVERIFY(e.box.shown.isEmpty());
    e.checkState();
}

void AddRemoveTest::caseDifferentPathsAreDifferentEntries() {
    Editing e;
    QVERIFY(e.form->add(e.pics(), "a.bmp"));
    QVERIFY(e.form->add(e.pics(), "A.bmp"));
    QVERIFY(e.form->add(e.folder.file("Pics"), "a.bmp"));
    QCOMPARE(e.form->texts(), (QStringList{entryFor(e.pics(), "a.bmp"), entryFor(e.pics(), "A.bmp"),
                                           entryFor(e.folder.file("Pics"), "a.bmp")}));
    QVERIFY(e.box.shown.isEmpty());
    // Still exact: the same spelling again is a duplicate.
    QVERIFY(e.form->add(e.pics(), "A.bmp"));
    QCOMPARE(describe(e.box.shown), QStringList{kDuplicate});
    // The walk passed row 0, "a.bmp", which differs in letter case alone, and stopped at row 1,
    // the exact match.
    QCOMPARE(e.form->selectedRow(), 1);
    e.checkState();
}

void AddRemoveTest::noSelection_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("selectedAfter");
    QTest::newRow("empty list") << QStringList() << -1;
    // The walk compares rows 0 and 1 without a match and leaves the highlight on the last, row 1.
    QTest::newRow("two entries") << QStringList{"a.bmp", "b.bmp"} << 1;
}

void AddRemoveTest::noSelection() {
    QFETCH(QStringList, names);
    QFETCH(int, selectedAfter);
    Editing e;
    for (const QString& name : names)
        QVERIFY(e.form->add(e.pics(), name));
    const QStringList before = e.form->texts();
    e.selectedAtBox.clear();

    // A click enables the add button; moving to another folder leaves nothing selected.
    e.form->openFolder(e.pics());
    QVERIFY(e.form->clickFile("c.bmp"));
    e.form->openFolder(e.folder.file("other"));
    QVERIFY(e.form->command1()->isEnabled());
    e.form->command1()->click();

    // The walk runs first and finds nothing; then the missing file is reported.
    QCOMPARE(describe(e.box.shown), QStringList{kNoFile});
    // The row was already highlighted when the message came up, which shows that the walk comes
    // before the check for a file.
    QCOMPARE(e.selectedAtBox, QList<int>{selectedAfter});
    QCOMPARE(e.form->selectedRow(), selectedAfter);
    QCOMPARE(e.form->texts(), before);
    QVERIFY(!e.form->command1()->isEnabled());
    // The remove button follows the highlight: off for the empty list, on when the walk ended on a
    // row.
    QCOMPARE(e.form->command2()->isEnabled(), selectedAfter >= 0);
    e.checkState();
}

void AddRemoveTest::rootDoublesTheSeparator() {
    // Needs a bitmap at the very top of the file system for as long as the test runs.
    QTemporaryFile atRoot(QDir::rootPath() + QStringLiteral("quibbet-root-XXXXXX.bmp"));
    // The file is deleted together with atRoot, so that object has to live as long as its path is
    // in use.
    if (!atRoot.open())
        QSKIP("The root folder is not writable here");
    atRoot.close();
    QVERIFY(testing::writeBitmap(atRoot.fileName()));
    // The window takes folder and name separately, so the folder is cut off here.
    const QString name = QFileInfo(atRoot.fileName()).fileName();

    Editing e;
    QVERIFY(e.form->add(QDir::rootPath(), name));
    const QString root = native(QDir::rootPath());
    QCOMPARE(e.form->texts(), QStringList{root + QDir::separator() + name});
    // A string of two separators in a row, which shows that the join did not tidy the root's own
    // separator away.
    QVERIFY(e.form->texts().first().contains(QString(2, QDir::separator())));
    QVERIFY(e.box.shown.isEmpty());

    // The second add builds the same doubled text, so the exact comparison finds it.
    QVERIFY(e.form->add(QDir::rootPath(), name));
    QCOMPARE(describe(e.box.shown), QStringList{kDuplicate});
    QCOMPARE(e.form->texts().size(), 1);

    // And that doubled form is what Save stores.
    QVERIFY(e.folder.makeDatabase());
    // Save asks before it writes, and the answer has to be queued before the action is triggered.
    e.box.answer({platform::id::Yes});
    e.form->trigger("Save");
    // The table is opened anew, so this reads what was stored and not what the window holds.
    const std::vector<picture_table::Row> rows = picture_table::PictureTable::open().rows();
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(rows[0].pictures, root + QDir::separator() + name);
}

void AddRemoveTest::fullListRefused_data() {
    QTest::addColumn<int>("duplicateRow");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("selectedAfter");
    // A duplicateRow of -1 plants no duplicate. A new picture is compared with all 32767 entries,
    // rows 0 to 32766, so the highlight ends on 32766.
    QTest::newRow("new picture") << -1 << kFull << 32766;
    // A duplicate in a full list is reported as a duplicate, and only that.
    QTest::newRow("duplicate") << 100 << kDuplicate << 100;
}

void AddRemoveTest::fullListRefused() {
    QFETCH(int, duplicateRow);
    QFETCH(QString, message);
    QFETCH(int, selectedAfter);
    Editing e;
    QStringList many;
    for (int i = 0; i < picture_table::kMaxEntries; ++i)
        many << QStringLiteral("/elsewhere/%1.bmp").arg(i);
    // One entry is replaced, not added, so the list is exactly full in both cases. The walk then
    // stops at row 100 and the duplicate is reported before the limit is looked at.
    if (duplicateRow >= 0)
        many[duplicateRow] = entryFor(e.pics(), "a.bmp");
    e.form->fill(many);
    // 32767 is the largest value the 16-bit count can hold; one more entry would not fit.
    QCOMPARE(e.form->entryCount(), std::int16_t(32767));

    QVERIFY(e.form->add(e.pics(), "a.bmp"));
    QCOMPARE(describe(e.box.shown), QStringList{message});
    QCOMPARE(e.form->entryCount(), std::int16_t(32767));
    QCOMPARE(e.form->texts(), many);
    QCOMPARE(e.form->selectedRow(), selectedAfter);
    QVERIFY(!e.form->command1()->isEnabled());
    QVERIFY(e.form->command2()->isEnabled());
    e.checkState();
}

// The last free place can still be used. The list starts with 32766 entries, rows 0 to 32765, and
// the new one goes to row 32766 without a message.
void AddRemoveTest::addToAlmostFullList() {
    Editing e;
    QStringList many;
    for (int i = 0; i < picture_table::kMaxEntries - 1; ++i)
        many << QStringLiteral("/elsewhere/%1.bmp").arg(i);
    e.form->fill(many);
    QVERIFY(e.form->add(e.pics(), "a.bmp"));
    QVERIFY(e.box.shown.isEmpty());
    QCOMPARE(e.form->entryCount(), std::int16_t(32767));
    QCOMPARE(e.form->texts().last(), entryFor(e.pics(), "a.bmp"));
    // The highlight rests on the last entry compared, one row above the new one.
    QCOMPARE(e.form->selectedRow(), 32765);
    QVERIFY(e.form->command2()->isEnabled());
    e.checkState();
}

void AddRemoveTest::removeOneOfSeveral() {
    Editing e;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        QVERIFY(e.form->add(e.pics(), name));
    e.form->remove(1);
    QCOMPARE(e.form->texts(),
             (QStringList{entryFor(e.pics(), "a.bmp"), entryFor(e.pics(), "c.bmp")}));
    QCOMPARE(e.form->entryCount(), std::int16_t(2));
    QVERIFY(e.form->hasEntries());
    QVERIFY(!e.form->command2()->isEnabled());
    // The highlight does not move on to a neighbour, so a second press of the button cannot remove
    // another entry unasked.
    QCOMPARE(e.form->selectedRow(), -1);
    e.checkState();

    // Save still writes, numbering the rest from 0 without a gap.
    QVERIFY(e.folder.makeDatabase());
    e.box.answer({platform::id::Yes});
    e.form->trigger("Save");
    // The one box is the question; a successful save shows nothing more.
    QCOMPARE(e.box.shown.size(), 1);
    const std::vector<picture_table::Row> rows = picture_table::PictureTable::open().rows();
    // "c.bmp" stood at row 2 before the removal and is stored with number 1.
    QCOMPARE(rows, (std::vector<picture_table::Row>{{entryFor(e.pics(), "a.bmp"), 0},
                                                    {entryFor(e.pics(), "c.bmp"), 1}}));
}

void AddRemoveTest::removeToEmpty() {
    Editing e;
    QVERIFY(e.form->add(e.pics(), "a.bmp"));
    e.form->remove(0);
    QVERIFY(e.form->texts().isEmpty());
    QCOMPARE(e.form->entryCount(), std::int16_t(0));
    QVERIFY(!e.form->hasEntries());
    QVERIFY(!e.form->command2()->isEnabled());

    // Save now refuses and the table keeps what it held.
    QVERIFY(e.folder.makeDatabase());
    // A row is put in first, since an empty table could not show whether the refused save had
    // cleared it.
    picture_table::PictureTable::open().replaceAll({"/kept.bmp"});
    e.box.answer({platform::id::Yes});
    e.form->trigger("Save");
    // The first box is the question and the second the refusal, so the empty list is reported only
    // after the user has answered Yes.
    QCOMPARE(e.box.shown.size(), 2);
    QCOMPARE(e.box.shown[1].text, QStringLiteral("List Is Empty, No Save"));
    QCOMPARE(picture_table::PictureTable::open().rows(),
             (std::vector<picture_table::Row>{{"/kept.bmp", 0}}));
}

void AddRemoveTest::focusEnablesNoRemove() {
    Editing e;
    // Qt reports a focus widget only while the application has the focus, so the check below would
    // mean nothing in an inactive window.
    QVERIFY(e.active);
    QVERIFY(e.form->add(e.pics(), "a.bmp"));
    // The add button gave the focus back to the files as it disabled itself.
    QCOMPARE(QApplication::focusWidget(), e.form->file1());
    QVERIFY(!e.form->command2()->isEnabled());
    QCOMPARE(e.form->selectedRow(), -1);
    // A button that is off does nothing when pressed.
    EditorWindow::press(e.form->command2());
    QCOMPARE(e.form->texts(), QStringList{entryFor(e.pics(), "a.bmp")});
    e.checkState();
}

void AddRemoveTest::removeWithNoneHighlighted_data() {
    QTest::addColumn<bool>("ctrlClick");
    QTest::newRow("click below the entries") << false;
    QTest::newRow("ctrl-click on the highlighted entry") << true;
}

void AddRemoveTest::removeWithNoneHighlighted() {
    QFETCH(bool, ctrlClick);
    Editing e;
    QVERIFY(e.active);
    for (const char* name : {"a.bmp", "b.bmp"})
        QVERIFY(e.form->add(e.pics(), name));
    const QStringList before = e.form->texts();
    // The walk before the second add highlighted the first entry.
    QCOMPARE(e.form->selectedRow(), 0);
    QVERIFY(e.form->command2()->isEnabled());

    if (ctrlClick) {
        QListWidget* list = e.form->list1();
        // Ctrl with a click on a highlighted entry takes its highlight away. The item's rectangle
        // is in viewport coordinates, so the click has to go to the viewport and not to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->item(0)).center());
    } else {
        QVERIFY(e.form->clickBelowEntries());
        // On every Qt: Qt 6.8 by itself would keep the entry highlighted.
        QVERIFY(!e.form->command2()->isEnabled());
    }
    QCOMPARE(e.form->selectedRow(), -1);
    EditorWindow::press(e.form->command2());
    // Losing the highlight can leave a list's current row set. A removal that went by the current
    // row would take an entry out here, and the unchanged texts rule that out.
    QCOMPARE(e.form->texts(), before);
    QVERIFY(!e.form->command2()->isEnabled());
    e.checkState();
}

void AddRemoveTest::keyboardHighlightEnablesRemove() {
    Editing e;
    QVERIFY(e.active);
    // These paths name no real files; the entries are text, and this test neither adds from a
    // folder nor saves.
    e.form->fill({"/p/one.bmp", "/p/two.bmp", "/p/three.bmp"});
    // The focus arriving by the keyboard makes a line current but highlights nothing.
    e.form->list1()->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), e.form->list1());
    QCOMPARE(e.form->selectedRow(), -1);
    QVERIFY(!e.form->command2()->isEnabled());
    // An arrow key highlights a line, as a click on it does.
    QTest::keyClick(e.form->list1(), Qt::Key_Down);
    // Which row the key reaches depends on the line the focus made current, so the test takes the
    // row as it finds it and works out the expected list from it.
    const int highlighted = e.form->selectedRow();
    QVERIFY(highlighted >= 0);
    QVERIFY(e.form->command2()->isEnabled());
    QStringList expected = e.form->texts();
    expected.removeAt(highlighted);
    EditorWindow::press(e.form->command2());
    QCOMPARE(e.form->texts(), expected);
    QVERIFY(!e.form->command2()->isEnabled());
    e.checkState();
}

// Makes the main() that creates the application and runs the tests. The .moc file is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(AddRemoveTest)
#include "editor_add_remove_test.moc"
