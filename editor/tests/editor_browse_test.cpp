// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory_list.h"
#include "editor_fixture.h"
#include "file_list.h"
#include "picture_table.h"
#include "scripted_message_box.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using testing::EditorWindow;

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A work folder laid out as drives A and B, with the editor started in A.
struct Browsing {
    testing::WorkFolder folder;
    platform::ScriptedMessageBox box;
    std::unique_ptr<EditorWindow> form;

    Browsing() {
        for (const char* file : {"A/top.bmp", "A/pics/a.bmp", "A/pics/b.bmp", "A/other/c.bmp",
                                 "B/b-side.bmp", "B/deep/d.bmp"})
            testing::writeBitmap(folder.file(QString::fromLatin1(file)));
        QDir::setCurrent(folder.file("A"));
    }
    void start(const std::vector<platform::Drive>& drives) {
        form = std::make_unique<EditorWindow>(box, drives);
        form->show();
    }
    std::vector<platform::Drive> twoDrives() const {
        return {{folder.file("A"), "A"}, {folder.file("B"), "B"}};
    }
    QComboBox* drive1() const { return form->findChild<QComboBox*>("Drive1"); }
};

} // namespace

class BrowseTest : public QObject {
    Q_OBJECT

private slots:
    void startsAtCurrentDirectory();
    void fileListShowsBitmapsOnly();
    void folderListShowsChainAndSubfolders();
    void doubleClickOpensFolder();
    void movingClearsFileSelection();
    void driveChoiceMovesBothLists();
    void unreadableDriveKeepsEverything();
    void vanishedFolderKeepsEverything_data();
    void vanishedFolderKeepsEverything();
    void deletedWorkingDirectory();
    void browsingKeepsCurrentDirectory();
};

void BrowseTest::startsAtCurrentDirectory() {
    Browsing b;
    b.start(b.twoDrives());
    QCOMPARE(b.form->dir1()->path(), native(b.folder.file("A")));
    QCOMPARE(b.form->file1()->path(), native(b.folder.file("A")));
    QCOMPARE(b.drive1()->currentIndex(), 0);
    QCOMPARE(b.drive1()->currentText(), QStringLiteral("A"));
    QVERIFY(b.form->clickFile("top.bmp"));
    QVERIFY(b.box.shown.isEmpty());
}

void BrowseTest::fileListShowsBitmapsOnly() {
    Browsing b;
    const QString mixed = b.folder.file("mixed");
    for (const char* name : {"a.bmp", "SUNSET.BMP", "Mixed.Bmp", ".hidden.bmp"})
        QVERIFY(testing::writeBitmap(mixed + "/" + name));
    for (const char* name : {"notes.txt", "bmp", "picture.bmp.txt", "picturebmp"})
        QVERIFY(testing::writeBitmap(mixed + "/" + name));
    QVERIFY(QDir().mkpath(mixed + "/folder.bmp"));
    QStringList expected = {"a.bmp", "Mixed.Bmp", "SUNSET.BMP"};
#ifndef Q_OS_WIN
    QCOMPARE(::mkfifo(QFile::encodeName(mixed + "/pipe.bmp").constData(), 0600), 0);
    QVERIFY(QFile::link(mixed + "/a.bmp", mixed + "/link.bmp"));
    QVERIFY(QFile::link(mixed + "/nowhere.bmp", mixed + "/broken.bmp"));
    QVERIFY(QFile::link(mixed + "/folder.bmp", mixed + "/folderlink.bmp"));
    expected.insert(1, "link.bmp");
#endif
    b.start(b.twoDrives());
    QCOMPARE(b.form->listFolder(mixed), expected);
    QVERIFY(b.form->clickFile("SUNSET.BMP"));
    QVERIFY(b.form->command1()->isEnabled());
}

void BrowseTest::folderListShowsChainAndSubfolders() {
    Browsing b;
    QVERIFY(QDir().mkpath(b.folder.file("A/Zebra")));
    QVERIFY(QDir().mkpath(b.folder.file("A/.hidden")));
    b.start(b.twoDrives());
    b.form->openFolder(b.folder.file("A"));
    QStringList folders;
    for (int row = 0; row < b.form->dir1()->count(); ++row)
        folders << editor::DirectoryList::folderOf(b.form->dir1()->item(row));

    QStringList chain;
    for (QDir dir(b.folder.file("A"));;) {
        chain.prepend(dir.absolutePath());
        if (!dir.cdUp())
            break;
    }
    const QStringList expected =
        chain +
        QStringList{b.folder.file("A/other"), b.folder.file("A/pics"), b.folder.file("A/Zebra")};
    QCOMPARE(folders, expected);
    // The open folder is the highlighted one, indented under its parents.
    QCOMPARE(b.form->dir1()->currentRow(), chain.size() - 1);
    QCOMPARE(b.form->dir1()->item(chain.size() - 1)->text().trimmed(), QStringLiteral("A"));
    QCOMPARE(b.form->dir1()->item(0)->text(), native(QDir::rootPath()));
}

void BrowseTest::doubleClickOpensFolder() {
    Browsing b;
    b.start(b.twoDrives());
    editor::DirectoryList* dir1 = b.form->dir1();
    const auto doubleClick = [&](const QString& folder) {
        for (int row = 0; row < dir1->count(); ++row) {
            QListWidgetItem* item = dir1->item(row);
            if (editor::DirectoryList::folderOf(item) == folder) {
                dir1->scrollToItem(item);
                const QPoint centre = dir1->visualItemRect(item).center();
                QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, centre);
                QTest::mouseDClick(dir1->viewport(), Qt::LeftButton, {}, centre);
                return true;
            }
        }
        return false;
    };
    QVERIFY(doubleClick(b.folder.file("A/pics")));
    QCOMPARE(dir1->path(), native(b.folder.file("A/pics")));
    QCOMPARE(b.form->file1()->path(), native(b.folder.file("A/pics")));
    QVERIFY(b.form->clickFile("b.bmp"));

    // Up again through the parent's line.
    QVERIFY(doubleClick(b.folder.file("A")));
    QCOMPARE(dir1->path(), native(b.folder.file("A")));
    QCOMPARE(b.form->file1()->path(), native(b.folder.file("A")));
    QVERIFY(b.box.shown.isEmpty());
}

void BrowseTest::movingClearsFileSelection() {
    Browsing b;
    b.start(b.twoDrives());
    QVERIFY(b.form->clickFile("top.bmp"));
    QVERIFY(b.form->command1()->isEnabled());
    b.form->openFolder(b.folder.file("A/pics"));
    QCOMPARE(b.form->file1()->fileName(), QString());
    // The add button stays as the click left it; Add itself finds that nothing is selected.
    QVERIFY(b.form->command1()->isEnabled());
}

void BrowseTest::driveChoiceMovesBothLists() {
    Browsing b;
    b.start(b.twoDrives());
    b.drive1()->setCurrentIndex(1);
    QCOMPARE(b.form->dir1()->path(), native(b.folder.file("B")));
    QCOMPARE(b.form->file1()->path(), native(b.folder.file("B")));
    QVERIFY(b.form->clickFile("b-side.bmp"));
    b.drive1()->setCurrentIndex(0);
    QCOMPARE(b.form->dir1()->path(), native(b.folder.file("A")));
    QVERIFY(b.form->clickFile("top.bmp"));
    QVERIFY(b.box.shown.isEmpty());
}

void BrowseTest::unreadableDriveKeepsEverything() {
    Browsing b;
    const QString missing = b.folder.file("no-medium");
    b.start({{b.folder.file("A"), "A"}, {missing, "gone"}});
    QVERIFY(b.form->add(b.folder.file("A/pics"), "a.bmp"));
    QVERIFY(b.form->clickFile("b.bmp"));
    const QStringList before = b.form->texts();

    b.drive1()->setCurrentIndex(1);
    QCOMPARE(b.box.shown.size(), 1);
    QCOMPARE(b.box.shown[0].text,
             QStringLiteral("The folder \"%1\" cannot be found: the drive may have no medium, or "
                            "its network share may be out of reach.")
                 .arg(native(missing)));
    QCOMPARE(b.box.shown[0].title, QStringLiteral("Quibbet!"));
    QCOMPARE(b.box.shown[0].flags, 16);
    // Lists, selection, chooser and picture list stay where they were.
    QCOMPARE(b.form->dir1()->path(), native(b.folder.file("A/pics")));
    QCOMPARE(b.form->file1()->path(), native(b.folder.file("A/pics")));
    QCOMPARE(b.form->file1()->fileName(), QStringLiteral("b.bmp"));
    QCOMPARE(b.drive1()->currentIndex(), 0);
    QCOMPARE(b.form->texts(), before);
    QCOMPARE(b.form->entryCount(), std::int16_t(1));
    QVERIFY(b.form->isVisible());
}

void BrowseTest::vanishedFolderKeepsEverything_data() {
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("doomed");
    QTest::addColumn<QString>("removed");
    QTest::newRow("a folder below the open one") << "A"
                                                 << "A/soon-gone"
                                                 << "A/soon-gone";
    QTest::newRow("the open folder") << "A/pics"
                                     << "A/pics/soon-gone"
                                     << "A/pics";
}

void BrowseTest::vanishedFolderKeepsEverything() {
    QFETCH(QString, open);
    QFETCH(QString, doomed);
    QFETCH(QString, removed);
    Browsing b;
    QVERIFY(QDir().mkpath(b.folder.file(doomed)));
    b.start(b.twoDrives());
    b.form->openFolder(b.folder.file(open));
    editor::DirectoryList* dir1 = b.form->dir1();
    QListWidgetItem* line = nullptr;
    for (int row = 0; row < dir1->count(); ++row) {
        if (editor::DirectoryList::folderOf(dir1->item(row)) == b.folder.file(doomed))
            line = dir1->item(row);
    }
    QVERIFY(line);
    QVERIFY(QDir(b.folder.file(removed)).removeRecursively());
    const int rows = dir1->count();
    emit dir1->itemActivated(line);
    QCOMPARE(b.box.shown.size(), 1);
    QCOMPARE(
        b.box.shown[0].text,
        QStringLiteral("The folder \"%1\" no longer exists.").arg(native(b.folder.file(doomed))));
    QCOMPARE(b.box.shown[0].flags, 16);
    QCOMPARE(dir1->path(), native(b.folder.file(open)));
    QCOMPARE(dir1->count(), rows);
    QCOMPARE(b.form->file1()->path(), native(b.folder.file(open)));
}

void BrowseTest::deletedWorkingDirectory() {
    Browsing b;
    // A database beside the folder that is gone, which Save must not take for its own.
    const QString beside = b.folder.file("A/Quibbet!.mdb");
    QVERIFY(picture_table::createDatabaseIfMissing(beside));
    QVERIFY(QDir().mkpath(b.folder.file("A/gone/deeper")));
    QVERIFY(QDir::setCurrent(b.folder.file("A/gone/deeper")));
    QVERIFY(QDir(b.folder.file("A/gone")).removeRecursively());

    b.start(b.twoDrives());
    QVERIFY(b.box.shown.isEmpty());
    // The nearest folder that is still there.
    QCOMPARE(b.form->dir1()->path(), native(b.folder.file("A")));
    QCOMPARE(b.form->file1()->path(), native(b.folder.file("A")));
    QCOMPARE(b.drive1()->currentText(), QStringLiteral("A"));
    QVERIFY(b.form->clickFile("top.bmp"));
    b.form->command1()->click();
    QCOMPARE(b.form->entryCount(), std::int16_t(1));

    // The database is still looked for by its bare name in the folder that is gone.
    b.box.answer({platform::id::Yes});
    b.form->trigger("Save");
    QCOMPARE(b.box.shown.size(), 1);
    QCOMPARE(b.box.shown[0].flags, 16);
    QVERIFY2(b.box.shown[0].text.contains(QStringLiteral("\"Quibbet!.mdb\" does not exist")),
             qPrintable(b.box.shown[0].text));
    QVERIFY(picture_table::PictureTable::open(beside).rows().empty());
}

void BrowseTest::browsingKeepsCurrentDirectory() {
    Browsing b;
    const QString start = QDir::currentPath();
    b.start(b.twoDrives());
    b.form->openFolder(b.folder.file("A/pics"));
    b.drive1()->setCurrentIndex(1);
    b.form->openFolder(b.folder.file("B/deep"));
    QVERIFY(b.form->clickFile("d.bmp"));
    b.form->command1()->click();
    QCOMPARE(QDir::currentPath(), start);
}

QTEST_MAIN(BrowseTest)
#include "editor_browse_test.moc"
