// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_fixture.h"
#include "file_list.h"
#include "picture_table.h"
#include "raw_sql.h"
#include "scripted_message_box.h"
#include "test_files.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sched.h>

using picture_table::Row;
using testing::describe;
using testing::EditorWindow;
using Rows = std::vector<Row>;

namespace {

// The third value belongs to the compared description too, so a change of the box's flags fails
// the tests as a change of wording does.
const QString kQuestion = describe("Are You Positive You Want To Save?", "Saving?", 292);
const QString kEmpty = describe("List Is Empty, No Save", "Empty List", 48);

// Builds an entry as the list is expected to hold it, with native separators: folder "/x/pics" and
// name "a.bmp" give "/x/pics/a.bmp" on Linux.
QString entryFor(const QString& folder, const QString& name) {
    return QDir::toNativeSeparators(folder) + QDir::separator() + name;
}

// Opens the database anew on each call, so the result is what reached the file and not something
// the form still holds. The default is a bare file name, so it relies on the working directory
// being the test's folder.
Rows tableRows(const QString& database = QString::fromLatin1(picture_table::kDatabaseFileName)) {
    return picture_table::PictureTable::open(database).rows();
}

// Five rows, more than any list the tests save, so rows left over from before would show. Their
// paths occur in no new list, so old and new rows cannot be confused.
const Rows kOldRows = {
    {"/old/0.bmp", 0}, {"/old/1.bmp", 1}, {"/old/2.bmp", 2}, {"/old/3.bmp", 3}, {"/old/4.bmp", 4}};

// Setup for each test: three pictures, a database already holding kOldRows unless declined, and
// the editor window. The form uses the box and the folder and is declared last, so it is destroyed
// first.
struct Saving {
    testing::WorkFolder folder;
    platform::ScriptedMessageBox box;
    std::unique_ptr<EditorWindow> form;

    // With false no database file is made, which leaves the test free to supply a broken one or
    // none.
    explicit Saving(bool withDatabase = true) {
        for (const char* file : {"pics/a.bmp", "pics/b.bmp", "pics/c.bmp"})
            testing::writeBitmap(folder.file(QString::fromLatin1(file)));
        if (withDatabase) {
            folder.makeDatabase();
            QStringList old;
            for (const Row& row : kOldRows)
                old << row.pictures;
            // Only the paths are passed. replaceAll() numbers them by position, which is why the
            // numbers in kOldRows have to run from 0 without gaps.
            picture_table::PictureTable::open().replaceAll(old);
        }
        form = std::make_unique<EditorWindow>(
            box, std::vector<platform::Drive>{{folder.path(), QStringLiteral("work")}});
        form->show();
    }
    QString pics() const { return folder.file("pics"); }
    // Stops at the first name the form refuses. Callers must check the result, or the test would
    // go on with a shorter list.
    bool addAll(const QStringList& names) {
        for (const QString& name : names) {
            if (!form->add(pics(), name))
                return false;
        }
        return true;
    }
    Rows rowsOf(const QStringList& names) const {
        Rows rows;
        // The size is read before the row is appended, so numbering starts at 0 and follows the
        // order of the names given: {"b.bmp", "a.bmp"} makes b.bmp row 0 and a.bmp row 1.
        for (const QString& name : names)
            rows.push_back(Row{entryFor(pics(), name), std::int16_t(rows.size())});
        return rows;
    }
};

} // namespace

// Follows a save from the action to the file: the table is opened, the question is asked, and on
// Yes the list replaces the rows. Tests script the answers first, trigger Save, then compare the
// boxes shown, the list in the form and the rows read back through tableRows(). A save that is
// declined or fails must leave both the list and the table as they were.
class SaveTest : public QObject {
    Q_OBJECT

private slots:
    void save_data();
    void save();
    void selectionEndsOnLastEntry();
    void tableWithMoreRowsThanList();
    void saveTwice();
    void stateIsTheListItself();
    void ctrlSSaves();
    void savesBesideTheEditorWherever();
    void unusableDatabaseBeforeQuestion_data();
    void unusableDatabaseBeforeQuestion();
    void failureDuringSaveKeepsTableAndList();
    void refusedSaveSaysTheListWasNotSaved_data();
    void refusedSaveSaysTheListWasNotSaved();
};

void SaveTest::save_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("written");
    const QStringList two = {"a.bmp", "b.bmp"};
    QTest::newRow("yes") << two << platform::id::Yes << QStringList{kQuestion} << true;
    QTest::newRow("no") << two << platform::id::No << QStringList{kQuestion} << false;
    QTest::newRow("one entry") << QStringList{"c.bmp"} << platform::id::Yes
                               << QStringList{kQuestion} << true;
    // An empty list still gets the question first, and the notice follows whether the answer is
    // Yes or No. In neither case are the old rows erased.
    QTest::newRow("empty, yes") << QStringList() << platform::id::Yes
                                << QStringList{kQuestion, kEmpty} << false;
    QTest::newRow("empty, no") << QStringList() << platform::id::No
                               << QStringList{kQuestion, kEmpty} << false;
}

void SaveTest::save() {
    QFETCH(QStringList, names);
    QFETCH(int, answer);
    QFETCH(QStringList, boxes);
    QFETCH(bool, written);
    Saving s;
    QVERIFY(s.addAll(names));
    const QStringList before = s.form->texts();
    // Ok is meant for the notice about the empty list. In rows with entries only the question is
    // expected, and this second answer is not needed.
    s.box.answer({answer, platform::id::Ok});
    s.form->trigger("Save");
    QCOMPARE(describe(s.box.shown), boxes);
    // Without a write the table must still equal kOldRows, so a save that cleared it before
    // checking the answer would fail here.
    QCOMPARE(tableRows(), written ? s.rowsOf(names) : kOldRows);
    // Saving changes nothing in the list.
    QCOMPARE(s.form->texts(), before);
    QCOMPARE(int(s.form->entryCount()), names.size());
    QCOMPARE(s.form->hasEntries(), !names.isEmpty());
}

void SaveTest::selectionEndsOnLastEntry() {
    Saving s;
    QVERIFY(s.addAll({"a.bmp", "b.bmp", "c.bmp"}));
    // Takes out b.bmp, the middle entry, so the save must number what remains without a gap: a.bmp
    // 0 and c.bmp 1.
    s.form->remove(1);
    // Clears the selection, so a selected row after the save can only come from the save itself.
    s.form->list1()->setCurrentRow(-1);
    QVERIFY(!s.form->command2()->isEnabled());
    s.box.answer({platform::id::Yes});
    s.form->trigger("Save");
    // Two entries are left, so the last one is row 1.
    QCOMPARE(s.form->selectedRow(), 1);
    QVERIFY(s.form->command2()->isEnabled());
    QCOMPARE(tableRows(), s.rowsOf({"a.bmp", "c.bmp"}));
}

void SaveTest::tableWithMoreRowsThanList() {
    Saving s;
    QCOMPARE(tableRows().size(), std::size_t(5));
    // Added against alphabetical order, so the check below also shows that rows follow the list
    // and are not sorted by name.
    QVERIFY(s.addAll({"b.bmp", "a.bmp"}));
    s.box.answer({platform::id::Yes});
    s.form->trigger("Save");
    // Five rows shrink to two. If the save only overwrote matching numbers, the old rows 2 to 4
    // would remain.
    QCOMPARE(tableRows(), s.rowsOf({"b.bmp", "a.bmp"}));
}

void SaveTest::saveTwice() {
    Saving s;
    QVERIFY(s.addAll({"a.bmp", "b.bmp", "c.bmp"}));
    s.box.answer({platform::id::Yes, platform::id::Yes});
    s.form->trigger("Save");
    const Rows first = tableRows();
    s.form->trigger("Save");
    QCOMPARE(describe(s.box.shown), (QStringList{kQuestion, kQuestion}));
    // The second save must replace and not append: the table holds three rows afterwards, not six.
    QCOMPARE(tableRows(), first);
    QCOMPARE(first, s.rowsOf({"a.bmp", "b.bmp", "c.bmp"}));
}

// Whatever puts entries into the list or takes them out, the count and Save follow the list.
void SaveTest::stateIsTheListItself() {
    Saving s;
    QListWidget* list = s.form->list1();
    // Goes straight to the widget, past the form's own add. A count kept separately in the form
    // would still say 0 here.
    list->addItems({"/p/one.bmp", "/p/two.bmp"});
    QCOMPARE(s.form->entryCount(), std::int16_t(2));
    QVERIFY(s.form->hasEntries());
    s.box.answer({platform::id::Yes});
    s.form->trigger("Save");
    QCOMPARE(tableRows(), (Rows{{"/p/one.bmp", 0}, {"/p/two.bmp", 1}}));

    list->clear();
    QCOMPARE(s.form->entryCount(), std::int16_t(0));
    QVERIFY(!s.form->hasEntries());
    s.box.answer({platform::id::Yes, platform::id::Ok});
    s.form->trigger("Save");
    // mid(1) drops the question of the first save, leaving the two boxes of the second.
    QCOMPARE(describe(s.box.shown).mid(1), (QStringList{kQuestion, kEmpty}));
    // Saving an emptied list does not empty the table; the rows of the earlier save stay.
    QCOMPARE(tableRows(), (Rows{{"/p/one.bmp", 0}, {"/p/two.bmp", 1}}));
}

void SaveTest::ctrlSSaves() {
    Saving s;
    QVERIFY(s.addAll({"a.bmp"}));
    s.form->activateWindow();
    // The shortcut reaches the action only in an active window, so the key has to wait for
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(s.form.get()));
    s.box.answer({platform::id::Yes});
    QTest::keyClick(s.form.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(describe(s.box.shown), QStringList{kQuestion});
    QCOMPARE(tableRows(), s.rowsOf({"a.bmp"}));
}

void SaveTest::savesBesideTheEditorWherever() {
    Saving s;
    // Another database where the lists stand must stay untouched.
    const QString elsewhere = s.pics() + "/" + picture_table::kDatabaseFileName;
    // Creates a usable database in the very folder the entry comes from, so a save that followed
    // the browsed folder would succeed there and be noticed.
    QVERIFY(picture_table::createDatabaseIfMissing(elsewhere));
    QVERIFY(s.addAll({"a.bmp"}));
    s.box.answer({platform::id::Yes});
    s.form->trigger("Save");
    QCOMPARE(tableRows(), s.rowsOf({"a.bmp"}));
    // The other database has the table but no rows, so a single row written there fails this
    // check.
    QCOMPARE(tableRows(elsewhere), Rows{});
}

void SaveTest::unusableDatabaseBeforeQuestion_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("says");
    QTest::newRow("no file") << QByteArray() << "does not exist";
    // A marker, not file content: the test answers it by creating a valid database that holds some
    // other table. An empty value means that no file is made at all.
    QTest::newRow("no table") << QByteArray("empty database") << "has no table";
    QTest::newRow("not a database")
        << QByteArray("this is not a database file, just text\n") << "cannot be";
}

void SaveTest::unusableDatabaseBeforeQuestion() {
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    Saving s(false);
    if (content == "empty database")
        QCOMPARE(testing::runSql(picture_table::kDatabaseFileName, "CREATE TABLE Other (x)"),
                 QString());
    else if (!content.isEmpty())
        QVERIFY(testing::writeFile(picture_table::kDatabaseFileName, content));
    QVERIFY(s.addAll({"a.bmp", "b.bmp"}));
    const QStringList before = s.form->texts();

    s.box.answer({platform::id::Yes});
    s.form->trigger("Save");
    // The table is opened before the question, so only the error is shown.
    QCOMPARE(s.box.shown.size(), 1);
    QCOMPARE(s.box.shown[0].title, QStringLiteral("Quibbet!"));
    QCOMPARE(s.box.shown[0].flags, 16);
    // Only a fragment is matched, because the wording differs with the cause. Passing the whole
    // text as the message shows what was really said when the check fails.
    QVERIFY2(s.box.shown[0].text.contains(says), qPrintable(s.box.shown[0].text));
    QVERIFY2(s.box.shown[0].text.contains(picture_table::kDatabaseFileName),
             qPrintable(s.box.shown[0].text));
    QVERIFY(s.form->isVisible());
    QCOMPARE(s.form->texts(), before);
    QCOMPARE(s.form->entryCount(), std::int16_t(2));
    QVERIFY(s.form->hasEntries());
}

void SaveTest::failureDuringSaveKeepsTableAndList() {
    Saving s;
    // The second row written fails, as a full disk would.
    QCOMPARE(testing::runSql(picture_table::kDatabaseFileName,
                             "CREATE TRIGGER fail BEFORE INSERT ON Quibbetizer WHEN NEW.Number = 1 "
                             "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"),
             QString());
    QVERIFY(s.addAll({"a.bmp", "b.bmp", "c.bmp"}));
    // Leaves b.bmp as number 0 and c.bmp as number 1, so the trigger lets the first row in and
    // stops the second. The save thus breaks off halfway, after it has begun to change the table.
    s.form->remove(0);
    // Gives the file list a selection that differs from the entries being saved, to be checked
    // after the failure.
    QVERIFY(s.form->clickFile("a.bmp"));
    const QStringList before = s.form->texts();

    s.box.answer({platform::id::Yes, platform::id::Ok});
    s.form->trigger("Save");
    QCOMPARE(s.box.shown.size(), 2);
    QCOMPARE(describe(s.box.shown).first(), kQuestion);
    QCOMPARE(s.box.shown[1].title, QStringLiteral("Quibbet!"));
    QCOMPARE(s.box.shown[1].flags, 16);
    QVERIFY2(s.box.shown[1].text.contains("disk is full"), qPrintable(s.box.shown[1].text));
    // The message must open with what happened to the list and the full path of the database; the
    // cause comes after that.
    QVERIFY2(s.box.shown[1].text.startsWith(
                 QStringLiteral("The list was not saved in the database \"%1\": ")
                     .arg(s.folder.file(picture_table::kDatabaseFileName))),
             qPrintable(s.box.shown[1].text));
    // RAISE(ABORT) undoes only the statement that failed. Getting all five old rows back therefore
    // needs the whole save to be undone as one unit, including the row already written.
    QCOMPARE(tableRows(), kOldRows);
    QVERIFY(s.form->isVisible());
    QCOMPARE(s.form->texts(), before);
    QCOMPARE(s.form->entryCount(), std::int16_t(2));
    QVERIFY(s.form->hasEntries());
    // The browse position and the file selection stay too.
    QCOMPARE(s.form->file1()->fileName(), QStringLiteral("a.bmp"));

    // Once the fault is gone, the same list saves.
    QCOMPARE(testing::runSql(picture_table::kDatabaseFileName, "DROP TRIGGER fail"), QString());
    s.box.answer({platform::id::Yes});
    s.form->trigger("Save");
    // The full list is written this time, with no trace of the row from the failed attempt.
    QCOMPARE(tableRows(), s.rowsOf({"b.bmp", "c.bmp"}));
}

void SaveTest::refusedSaveSaysTheListWasNotSaved_data() {
    QTest::addColumn<bool>("wholeFolder");
    QTest::newRow("the database read-only") << false;
    // SQLite keeps its journal beside the database, so a folder that takes no new files can refuse
    // the write even when the database file itself is writable.
    QTest::newRow("its folder read-only") << true;
}

// SQLite's own "attempt to write a readonly database" says neither that the list is lost nor
// where: the box says both, and the table and the list stay.
void SaveTest::refusedSaveSaysTheListWasNotSaved() {
    QFETCH(bool, wholeFolder);
    Saving s;
    QVERIFY(s.addAll({"a.bmp"}));
    const QString database = s.folder.file(picture_table::kDatabaseFileName);
    const QString readOnly = wholeFolder ? s.folder.path() : database;
    // Tells the cleanup below which of the two ways of refusing writes has to be undone.
    bool mounted = false;
    if (::geteuid() == 0) {
        // Root writes whatever the permissions say: only a read-only mount refuses it. In a
        // mount namespace of this process's own, it goes away with the process.
        const QByteArray path = QFile::encodeName(readOnly);
        // The order matters. A namespace of its own comes first, then private propagation, so that
        // later mounts do not spread to the system. The path is bound onto itself to become a
        // mount point, and only a second call can make it read-only, since a plain bind ignores
        // that flag.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                    nullptr) != 0)
            QSKIP(qPrintable(QStringLiteral("Root, and no read-only mount can be made (%1)")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        mounted = true;
    } else {
        // Execute permission is kept because a folder without it cannot be entered, and the
        // database inside could not even be read.
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // Runs on each way out, including the early return of a failed check, and before s is
    // destroyed, because it is declared later. The folder is thus writable again when the fixture
    // is torn down. MNT_DETACH lets the unmount go ahead even while a file there is still open.
    const auto restore = qScopeGuard([&] {
        if (mounted)
            ::umount2(QFile::encodeName(readOnly).constData(), MNT_DETACH);
        else
            QFile::setPermissions(readOnly,
                                  QFileInfo(readOnly).permissions() | QFileDevice::WriteOwner);
    });

    s.box.answer({platform::id::Yes, platform::id::Ok});
    s.form->trigger("Save");
    // Two boxes, not one: a read-only database can still be opened and read, so the question comes
    // as usual and only the write is refused.
    QCOMPARE(s.box.shown.size(), 2);
    QCOMPARE(s.box.shown[1].title, QStringLiteral("Quibbet!"));
    QCOMPARE(s.box.shown[1].flags, 16);
    QVERIFY2(s.box.shown[1].text.startsWith(
                 QStringLiteral("The list was not saved in the database \"%1\": ").arg(database)),
             qPrintable(s.box.shown[1].text));
    QVERIFY(s.form->isVisible());
    QCOMPARE(s.form->entryCount(), std::int16_t(1));
    // Read while the restriction is still in place, since the guard has not run yet; reading needs
    // no write permission.
    QCOMPARE(tableRows(), kOldRows);
}

QTEST_MAIN(SaveTest)
#include "editor_save_test.moc"
