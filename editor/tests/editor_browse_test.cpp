// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory_list.h"
#include "drives.h"
#include "editor_fixture.h"
#include "file_list.h"
#include "folder_reader.h"
#include "open_folder.h"
#include "picture_table.h"
#include "scripted_message_box.h"
#include "start_folder.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSemaphore>
#include <QStorageInfo>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using testing::EditorWindow;

namespace {

// The lists report path() with native separators, while folderAt() and the work folder's paths are
// compared with forward slashes, so what path() is expected to give goes through here. Where the
// separator already is a slash, the path comes back unchanged.
QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Compared in full with the box's text, so a change of wording in the editor has to be made here
// as well.
const QString kNotNamedExactly = QStringLiteral(
    "The Current Folder's Name Cannot Be Shown Exactly, So The Lists Start Above It");

#ifndef Q_OS_WIN
// A bitmap at a path given as bytes, which need not be valid text.
bool writeBitmapBytes(const QByteArray& path) {
    // The bitmap is encoded in memory first, because QImage::save() takes its path as a QString,
    // which cannot carry bytes that are not text. Plain system calls then write it out.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    // O_EXCL makes the call fail when the name is already taken, so a true result means this call
    // created the file.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    // A short write and the -1 of a failed one both differ from the size and count as failure.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // close() stands on the left of the && so that it runs even after a failed write; the other
    // way round, the descriptor would stay open.
    return ::close(fd) == 0 && written;
}
#endif

// The lines of Dir1 below the open folder's, by name.
QStringList subfolderNames(const editor::DirectoryList& dir1) {
    QStringList names;
    // path() has native separators and folderAt() has slashes; without the conversion the prefix
    // test below could not match on Windows.
    const QString open = QDir::fromNativeSeparators(dir1.path());
    for (int row = 0; row < dir1.count(); ++row) {
        const QString folder = dir1.folderAt(row);
        // The chain of parents is dropped by length. With /w/A open, /w and /w/A are not longer
        // than the open path, while /w/A/pics is and gives "pics". This relies on Dir1 holding
        // nothing but the chain and the open folder's own subfolders.
        if (folder.size() > open.size() && folder.startsWith(open))
            names << QFileInfo(folder).fileName();
    }
    return names;
}

// Row order is kept, so comparing the result checks the sorting too. While a folder is being read
// the list has no rows and the result is empty.
QStringList fileNames(const editor::FileList& file1) {
    QStringList names;
    for (int row = 0; row < file1.count(); ++row)
        names << file1.text(row);
    return names;
}

// A work folder laid out as drives A and B, with the editor started in A.
struct Browsing {
    // Members are destroyed in reverse order, so the window goes first, while the message box it
    // was given and the folder it shows still exist. Keep form last.
    testing::WorkFolder folder;
    platform::ScriptedMessageBox box;
    std::unique_ptr<EditorWindow> form;

    Browsing() {
        for (const char* file : {"A/top.bmp", "A/pics/a.bmp", "A/pics/b.bmp", "A/other/c.bmp",
                                 "B/b-side.bmp", "B/deep/d.bmp"})
            testing::writeBitmap(folder.file(QString::fromLatin1(file)));
        // The editor takes its start folder from the current directory, so this has to come before
        // the window is made. Tests that need another start folder change it again between the
        // constructor and start().
        QDir::setCurrent(folder.file("A"));
    }
    // Kept apart from the constructor so that a test can add files, change the current directory
    // or choose its drives before the window reads anything.
    void start(const std::vector<platform::Drive>& drives) {
        form = std::make_unique<EditorWindow>(box, drives);
        form->show();
    }
    // Each drive is its root path followed by the label the chooser shows. The order fixes the
    // indexes: 0 is A and 1 is B.
    std::vector<platform::Drive> twoDrives() const {
        return {{folder.file("A"), "A"}, {folder.file("B"), "B"}};
    }
    // Looked up by object name. It needs start() first, since form is null until then.
    QComboBox* drive1() const { return form->findChild<QComboBox*>("Drive1"); }
};

} // namespace

// Each test builds its own Browsing, prepares the disk, starts the window and then compares the
// two lists, the drive chooser and the boxes recorded in box.shown. A slot ending in _data
// supplies the rows for the test of the same name. The tests share one process, so those that
// change the default locale or the global thread pool put it back through a scope guard, which
// also runs when a failed check returns early.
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
    void pathTooLongIsSaidSo();
    void deletedWorkingDirectory();
    void browsingKeepsCurrentDirectory();
    void listOrders_data();
    void listOrders();
    void staleReadNeverShows();
    void readLeavesPaintingAlone();
    void namesThatAreNotText();
    void startFolderNamedInexactly_data();
    void startFolderNamedInexactly();
    void deletedWorkingDirectoryDrive();
    void vanishedPictureRefreshes_data();
    void vanishedPictureRefreshes();
};

void BrowseTest::startsAtCurrentDirectory() {
    Browsing b;
    b.start(b.twoDrives());
    QCOMPARE(b.form->dir1()->path(), native(b.folder.file("A")));
    QCOMPARE(b.form->file1()->path(), native(b.folder.file("A")));
    // A is the first drive given and holds the current directory.
    QCOMPARE(b.drive1()->currentIndex(), 0);
    QCOMPARE(b.drive1()->currentText(), QStringLiteral("A"));
    QVERIFY(b.form->clickFile("top.bmp"));
    QVERIFY(b.box.shown.isEmpty());
}

void BrowseTest::fileListShowsBitmapsOnly() {
    Browsing b;
    const QString mixed = b.folder.file("mixed");
    // The suffix counts in any letter case. The hidden file is written too but is missing from the
    // expected names.
    for (const char* name : {"a.bmp", "SUNSET.BMP", "Mixed.Bmp", ".hidden.bmp"})
        QVERIFY(testing::writeBitmap(mixed + "/" + name));
    // These go through writeBitmap as well, so their names are what keeps them out: "bmp" and
    // "picturebmp" have no dot before the suffix, and the other two end in .txt.
    for (const char* name : {"notes.txt", "bmp", "picture.bmp.txt", "picturebmp"})
        QVERIFY(testing::writeBitmap(mixed + "/" + name));
    // A folder can match the pattern by name, yet it must not appear among the files.
    QVERIFY(QDir().mkpath(mixed + "/folder.bmp"));
    QStringList expected = {"a.bmp", "Mixed.Bmp", "SUNSET.BMP"};
#ifndef Q_OS_WIN
    // A pipe matches by name but is no regular file, and opening one to read would block until
    // something wrote to it.
    QCOMPARE(::mkfifo(QFile::encodeName(mixed + "/pipe.bmp").constData(), 0600), 0);
    QVERIFY(QFile::link(mixed + "/a.bmp", mixed + "/link.bmp"));
    // A link is judged by what it leads to: link.bmp reaches a picture and is listed, while this
    // one leads nowhere and the next leads to a folder.
    QVERIFY(QFile::link(mixed + "/nowhere.bmp", mixed + "/broken.bmp"));
    QVERIFY(QFile::link(mixed + "/folder.bmp", mixed + "/folderlink.bmp"));
    // Ignoring case, "link.bmp" falls between "a.bmp" and "Mixed.Bmp", hence position 1.
    expected.insert(1, "link.bmp");
#endif
    b.start(b.twoDrives());
    QCOMPARE(b.form->listFolder(mixed), expected);
    QVERIFY(b.form->clickFile("SUNSET.BMP"));
    QVERIFY(b.form->command1()->isEnabled());
}

void BrowseTest::folderListShowsChainAndSubfolders() {
    Browsing b;
    // The capital Z shows that letter case is ignored in sorting: by plain character codes "Zebra"
    // would come before "other", but it is expected last. The hidden folder below is expected to
    // be left out.
    QVERIFY(QDir().mkpath(b.folder.file("A/Zebra")));
    QVERIFY(QDir().mkpath(b.folder.file("A/.hidden")));
    b.start(b.twoDrives());
    b.form->openFolder(b.folder.file("A"));
    QStringList folders;
    for (int row = 0; row < b.form->dir1()->count(); ++row)
        folders << b.form->dir1()->folderAt(row);

    QStringList chain;
    // Walks up from A and puts each parent in front, so the chain runs from the root down: for
    // /tmp/w/A it is /, /tmp, /tmp/w, /tmp/w/A. cdUp() fails at the root, which ends the loop.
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
    QCOMPARE(b.form->dir1()->text(int(chain.size()) - 1).trimmed(), QStringLiteral("A"));
    // Compared without trimming, as the root's line carries no indent.
    QCOMPARE(b.form->dir1()->text(0), native(QDir::rootPath()));
}

void BrowseTest::doubleClickOpensFolder() {
    Browsing b;
    b.start(b.twoDrives());
    editor::DirectoryList* dir1 = b.form->dir1();
    const auto doubleClick = [&](const QString& folder) {
        // The rows are usable once the read has ended. A read that never ends gives false here,
        // which fails the caller's check.
        if (!QTest::qWaitFor([&] { return !dir1->isReading(); }))
            return false;
        for (int row = 0; row < dir1->count(); ++row) {
            const QModelIndex item = dir1->model()->index(row, 0);
            if (editor::DirectoryList::folderOf(item) == folder) {
                // A row outside the visible part has a rectangle outside the viewport, and a click
                // at its centre would miss it.
                dir1->scrollTo(item);
                const QPoint centre = dir1->visualRect(item).center();
                // An item view accepts a double click only on the item pressed last, so a plain
                // click comes first.
                QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, centre);
                QTest::mouseDClick(dir1->viewport(), Qt::LeftButton, {}, centre);
                // The double click opens another folder and changes the rows, so the search must
                // not go on over them.
                return true;
            }
        }
        // No line stands for the folder; returning false keeps a missing line from passing as a
        // click.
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
    // An empty name means that no file is selected.
    QCOMPARE(b.form->file1()->fileName(), QString());
    // The add button stays as the click left it; Add itself finds that nothing is selected.
    QVERIFY(b.form->command1()->isEnabled());
}

void BrowseTest::driveChoiceMovesBothLists() {
    Browsing b;
    b.start(b.twoDrives());
    // Changing the index from code sends the same change signal as a choice by hand. The paths are
    // compared straight after it, so both lists must take the new path at once, even if the files
    // arrive later.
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
    // Never created, so it behaves like a drive that cannot be read.
    const QString missing = b.folder.file("no-medium");
    b.start({{b.folder.file("A"), "A"}, {missing, "gone"}});
    // Adding leaves the lists in A/pics with one entry stored, so the checks below have a state
    // other than the starting one to find unchanged.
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
    // The chooser was already at 1 when the folder turned out to be missing, so the editor has to
    // set it back to 0.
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
    // Here the open folder goes and takes the listed one with it. The box must still name the
    // folder that was chosen, and the lists stay at a path that is no longer on disk.
    QTest::newRow("the open folder") << "A/pics"
                                     << "A/pics/soon-gone"
                                     << "A/pics";
}

void BrowseTest::vanishedFolderKeepsEverything() {
    QFETCH(QString, open);
    QFETCH(QString, doomed);
    QFETCH(QString, removed);
    Browsing b;
    // The folder must exist when the window reads its parent, or there would be no line to choose.
    QVERIFY(QDir().mkpath(b.folder.file(doomed)));
    b.start(b.twoDrives());
    b.form->openFolder(b.folder.file(open));
    editor::DirectoryList* dir1 = b.form->dir1();
    QModelIndex line;
    for (int row = 0; row < dir1->count(); ++row) {
        if (dir1->folderAt(row) == b.folder.file(doomed))
            line = dir1->model()->index(row, 0);
    }
    QVERIFY(line.isValid());
    // Removed after the read, so Dir1 still offers the folder. Deleting it on disk does not touch
    // the model, and the index taken above stays valid.
    QVERIFY(QDir(b.folder.file(removed)).removeRecursively());
    const int rows = dir1->count();
    // Emitted directly, which reaches the same handler as a double click without depending on
    // where the row is drawn.
    emit dir1->activated(line);
    QCOMPARE(b.box.shown.size(), 1);
    QCOMPARE(
        b.box.shown[0].text,
        QStringLiteral("The folder \"%1\" no longer exists.").arg(native(b.folder.file(doomed))));
    QCOMPARE(b.box.shown[0].flags, 16);
    QCOMPARE(dir1->path(), native(b.folder.file(open)));
    QCOMPARE(dir1->count(), rows);
    QCOMPARE(b.form->file1()->path(), native(b.folder.file(open)));
}

// A folder listed below one whose path is near the system's limit may be past it: it is there,
// only its path is too long, and the box says that in a width the screen has.
void BrowseTest::pathTooLongIsSaidSo() {
    Browsing b;
    const QString name(210, QLatin1Char('n'));
    const int depth = 20;
    testing::DeepFolder deep(b.folder.path(), depth, name);
    QVERIFY(deep.isValid());
    // The two checks place the system's limit between the last two levels. Each level adds 211
    // bytes, a slash and 210 letters. With a PATH_MAX of 4096, 19 levels add 4009 and 20 add 4220,
    // so the work folder's own path must stay under 87 bytes.
    QVERIFY(QFile::encodeName(deep.path(depth - 1)).size() < PATH_MAX);
    QVERIFY(QFile::encodeName(deep.path(depth)).size() >= PATH_MAX);
    b.start(b.twoDrives());
    b.form->openFolder(deep.path(depth - 1));
    editor::DirectoryList* dir1 = b.form->dir1();
    // The open folder has a single subfolder, and subfolders come after the chain, so it is the
    // last row.
    QCOMPARE(dir1->folderAt(dir1->count() - 1), deep.path(depth));
    emit dir1->activated(dir1->model()->index(dir1->count() - 1, 0));

    QCOMPARE(b.box.shown.size(), 1);
    const QString text = b.box.shown[0].text;
    // Only the first 8 characters of the path are checked, because the box shortens a long path
    // and how much of its start survives is not fixed here.
    QVERIFY2(text.startsWith(QStringLiteral("The folder \"%1").arg(b.folder.path().left(8))) &&
                 text.endsWith(QStringLiteral("\" cannot be opened: its path is longer than the "
                                              "system allows.")),
             qPrintable(text));
    // U+2026 is the ellipsis that stands for the part cut out. The whole text has to stay under
    // 200 characters although the path alone has over 4000.
    QVERIFY2(text.contains(QChar(0x2026)) && text.size() < 200, qPrintable(text));
    QCOMPARE(b.box.shown[0].flags, 16);
    QCOMPARE(dir1->path(), native(deep.path(depth - 1)));
}

void BrowseTest::deletedWorkingDirectory() {
    Browsing b;
    // A database beside the folder that is gone, which Save must not take for its own.
    const QString beside = b.folder.file("A/Quibbet!.mdb");
    QVERIFY(picture_table::createDatabaseIfMissing(beside));
    QVERIFY(QDir().mkpath(b.folder.file("A/gone/deeper")));
    QVERIFY(QDir::setCurrent(b.folder.file("A/gone/deeper")));
    // Removing the parent takes the current directory with it, so the search for a surviving
    // folder has to climb two levels, past "gone", to reach A.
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
    // The lists stand in A, next to this database, so empty rows prove that Save did not fall back
    // on the folder shown.
    QVERIFY(picture_table::PictureTable::open(beside).rows().empty());
}

void BrowseTest::browsingKeepsCurrentDirectory() {
    Browsing b;
    // Taken after Browsing has moved into A and before the window starts, so a change made while
    // starting would be noticed too.
    const QString start = QDir::currentPath();
    b.start(b.twoDrives());
    b.form->openFolder(b.folder.file("A/pics"));
    b.drive1()->setCurrentIndex(1);
    b.form->openFolder(b.folder.file("B/deep"));
    QVERIFY(b.form->clickFile("d.bmp"));
    // Adding a picture must leave the current directory alone as well: the database is looked for
    // there by its bare name, so a move would change which file Save uses.
    b.form->command1()->click();
    QCOMPARE(QDir::currentPath(), start);
}

void BrowseTest::listOrders_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("German") << "de_DE";
    QTest::newRow("Swedish") << "sv_SE";
}

// The orders the lists have always had: folders as QDir sorts them by name, letter case ignored,
// in the user's language, and by their lower-case text in the C locale; files by their case-folded
// text, exact text breaking ties.
void BrowseTest::listOrders() {
    QFETCH(QString, locale);
    const QLocale before;
    // Set before the window is made and the folder read, because the sorting follows the default
    // locale. A failed check returns from the test early, hence the guard.
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    Browsing b;
    const QString mixed = b.folder.file("orders");
    // No two names differ in letter case alone: those ties the lists never ordered.
    const QStringList folders = {"Zebra", "apple", "Äpfel",    "Öl",          "oel", "10",
                                 "9",     "_x",    "b c",      "B-d",         "ß",   "ss2",
                                 "Émile", "emil",  "İstanbul", "istanbul2",   "Σ",   "σ2",
                                 "ς3",    "日本",  "한국",     "\U00010400x", "zz"};
    QStringList files;
    for (const QString& name : folders) {
        QVERIFY(QDir().mkpath(mixed + "/" + name));
        files << name + ".bmp";
        QVERIFY(testing::writeBitmap(mixed + "/" + name + ".bmp"));
    }
    // Differs from apple.bmp in letter case alone, which brings in the tie-break for files. It
    // needs a file system that keeps the two names apart.
    QVERIFY(testing::writeBitmap(mixed + "/apple.BMP"));
    files << "apple.BMP";
    b.start(b.twoDrives());
    const QStringList listed = b.form->listFolder(mixed);

    // In the C locale, the folders' lower-case text in code-unit order, whatever QDir does there
    // (Qt 6.8 moved "İstanbul" in it); elsewhere, QDir's order in the user's language.
    const QStringList expectedFolders =
        locale == QLatin1String("C")
            ? QStringList({"10",   "9",         "_x",       "apple", "b c",        "B-d",
                           "emil", "istanbul2", "İstanbul", "oel",   "ss2",        "Zebra",
                           "zz",   "ß",         "Äpfel",    "Émile", "Öl",         "ς3",
                           "Σ",    "σ2",        "日本",     "한국",  "\U00010400x"})
            : QDir(mixed).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                    QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    // In the C locale, lower case turns "İ" into "i" and a combining dot, U+0307, which is above
    // "s", so "İstanbul" follows "istanbul2". The final sigma "ς" is lower case already and
    // precedes "σ" by one code, so "ς3" comes before "Σ" and "σ2".
    QCOMPARE(subfolderNames(*b.form->dir1()), expectedFolders);
    // Case folding, unlike lower case, makes "ς" equal to "σ", so the files run Σ.bmp, σ2.bmp,
    // ς3.bmp where the folders have ς3 first. For equal folded text the exact codes decide: "B" is
    // 0x42 and "b" 0x62, so apple.BMP precedes apple.bmp.
    std::sort(files.begin(), files.end(), [](const QString& x, const QString& y) {
        const int order = x.compare(y, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : x < y;
    });
    QCOMPARE(listed, files);
    if (locale == QLatin1String("C")) {
        // Written out so that the order does not rest on the comparison above alone. "_" is 0x5F,
        // below "a" at 0x61 but above "Z" at 0x5A, so its place before the letters shows that
        // names are folded to lower case, not upper.
        QCOMPARE(listed.mid(0, 6),
                 QStringList({"10.bmp", "9.bmp", "_x.bmp", "apple.BMP", "apple.bmp", "b c.bmp"}));
    }
}

// A read overtaken by another never shows, even when it comes back last and complete.
void BrowseTest::staleReadNeverShows() {
    Browsing b;
    QVERIFY(QDir().mkpath(b.folder.file("A/pics/slow-sub")));
    b.start(b.twoDrives());
    QVERIFY(b.form->clickFile("top.bmp"));
    // The list as drawn with its files, kept to show below that a list being read looks different.
    const QImage idle = b.form->file1()->viewport()->grab().toImage();

    // Starts with no permits, so the slow read stops at acquire() until the test releases it.
    QSemaphore gate;
    std::atomic<bool> staleDone{false};
    const QString slow = b.folder.file("A/pics");
    b.form->folder()->reader()->setReadFunction(
        [&](const QString& folder, const QString& pattern, const std::atomic<bool>&) {
            // Passed on in place of the reader's own flag, which is ignored here. That flag could
            // end an overtaken read early, and the test needs the old listing to come back
            // complete.
            const std::atomic<bool> wanted{false};
            if (folder != slow)
                return editor::readFolder(folder, pattern, wanted);
            gate.acquire();
            editor::FolderListing listing = editor::readFolder(folder, pattern, wanted);
            staleDone = true;
            return listing;
        });
    // The read is held at the gate, so this returns with it pending, and the short wait lets the
    // window process events and show that state.
    b.form->folder()->open(slow);
    QTest::qWait(50);
    // While it reads, both lists say so and offer nothing to pick.
    QVERIFY(b.form->dir1()->isReading());
    QVERIFY(b.form->file1()->isReading());
    QCOMPARE(b.form->file1()->count(), 0);
    QCOMPARE(b.form->file1()->fileName(), QString());
    QVERIFY(b.form->file1()->viewport()->grab().toImage() != idle);

    // The slow read is still held at this point, so the new one has to finish without waiting for
    // it.
    b.form->openFolder(b.folder.file("A/other"));
    QCOMPARE(fileNames(*b.form->file1()), QStringList{"c.bmp"});
    QCOMPARE(subfolderNames(*b.form->dir1()), QStringList());
    gate.release();
    QTRY_VERIFY(staleDone.load());
    // staleDone is set just before the read function returns, so the listing is still on its way
    // to the window. This wait gives it time to arrive and, if it were wrongly accepted, to show.
    QTest::qWait(100);
    QCOMPARE(b.form->dir1()->path(), native(b.folder.file("A/other")));
    QCOMPARE(fileNames(*b.form->file1()), QStringList{"c.bmp"});
    QCOMPARE(subfolderNames(*b.form->dir1()), QStringList());
    QVERIFY(!b.form->file1()->isReading());
    QVERIFY(b.form->clickFile("c.bmp"));
    QVERIFY(b.form->command1()->isEnabled());
}

// Qt's raster painter splits a big blended fill over Qt's global thread pool and waits for the
// parts, so a read held there would hold every such paint up until it ended. With that pool at
// one thread, as on a machine with one core, a fill still finishes while a read waits.
void BrowseTest::readLeavesPaintingAlone() {
    Browsing b;
    b.start(b.twoDrives());
    QVERIFY(QTest::qWaitForWindowExposed(b.form.get()));
    QThreadPool* painters = QThreadPool::globalInstance();
    const int threads = painters->maxThreadCount();
    // With a single thread, a read held in this pool would leave none for the painter, and the
    // fill below could not finish.
    painters->setMaxThreadCount(1);
    QSemaphore gate;
    std::atomic<bool> reading{false};
    std::atomic<bool> through{false};
    std::atomic<bool> painted{false};
    // Declared before the guard, so the guard runs first and joins it. Destroying a std::thread
    // that is still joinable ends the program.
    std::thread painter;
    const auto tidy = qScopeGuard([&] {
        // The order matters: the read is let go, then the loop waits until it is past the gate,
        // then the painter is joined, and the thread count comes back last. After a full run the
        // gate has been released once already, and the spare permit does no harm.
        gate.release();
        while (reading.load() && !through.load())
            QThread::yieldCurrentThread();
        if (painter.joinable())
            painter.join();
        painters->setMaxThreadCount(threads);
    });
    b.form->folder()->reader()->setReadFunction(
        [&](const QString& folder, const QString& pattern, const std::atomic<bool>& stale) {
            reading = true;
            gate.acquire();
            through = true;
            return editor::readFolder(folder, pattern, stale);
        });
    b.form->openFolder(b.folder.file("A/pics"));
    QTRY_VERIFY(reading.load());
    // Painting on a thread of its own keeps the test's event loop running, so a blocked fill ends
    // in a timeout of the check below instead of a hang.
    painter = std::thread([&] {
        // Large, and filled with a colour of alpha 128, so that the fill is a blended one big
        // enough to be split over the pool.
        QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
        QPainter(&image).fillRect(image.rect(), QColor(40, 80, 120, 128));
        painted = true;
    });
    QTRY_VERIFY(painted.load());
    // The fill has ended while the read is still held, which is the point of the test.
    QVERIFY(b.form->dir1()->isReading());
    gate.release();
    QTRY_COMPARE(fileNames(*b.form->file1()), QStringList({"a.bmp", "b.bmp"}));
}

// Names that are not valid text stay out of both lists; a name that truly holds U+FFFD is an
// exact name and is stored as it is.
void BrowseTest::namesThatAreNotText() {
#ifdef Q_OS_WIN
    QSKIP("Windows names are always text");
#else
    Browsing b;
    const QString odd = b.folder.file("odd");
    QVERIFY(testing::writeBitmap(odd + "/plain.bmp"));
    const QByteArray bytes = QFile::encodeName(odd);
    // The bytes FF and FE occur nowhere in valid UTF-8.
    QVERIFY(writeBitmapBytes(bytes + "/\xff\xfe.bmp"));
    // E9 opens a three-byte sequence in UTF-8, but a "t" follows the first one and nothing the
    // second, so this name is not valid either.
    QCOMPARE(::mkdir((bytes + "/\xe9t\xe9").constData(), 0700), 0);
    // Qt cannot name them to remove them.
    const auto tidy = qScopeGuard([&] {
        ::unlink((bytes + "/\xff\xfe.bmp").constData());
        ::rmdir((bytes + "/\xe9t\xe9").constData());
    });
    const QString replacement(QChar::ReplacementCharacter);
    // Decoding bad bytes can produce this same character, so a name cannot be rejected merely for
    // containing it. These two are valid names and must be listed.
    QVERIFY(testing::writeBitmap(odd + "/" + replacement + ".bmp"));
    QVERIFY(QDir().mkpath(odd + "/" + replacement + "folder"));
    b.start(b.twoDrives());
    QCOMPARE(b.form->listFolder(odd), QStringList({"plain.bmp", replacement + ".bmp"}));
    QCOMPARE(subfolderNames(*b.form->dir1()), QStringList{replacement + "folder"});

    QVERIFY(b.form->clickFile(replacement + ".bmp"));
    b.form->command1()->click();
    QCOMPARE(b.box.shown.size(), 0);
    QCOMPARE(b.form->texts().size(), 1);
    const QString stored = b.form->texts().first();
    QVERIFY(QFileInfo(stored).isFile());
    // Compared as bytes: EF BF BD is U+FFFD in UTF-8, so the stored path leads to the file with
    // the exact name and not to the one with the bad bytes.
    QCOMPARE(QFile::encodeName(stored), bytes + "/\xef\xbf\xbd.bmp");
#endif
}

void BrowseTest::startFolderNamedInexactly_data() {
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<bool>("twin");
    // A folder whose name holds U+FFFD itself is what the bad name would be taken for.
    QTest::newRow("a twin beside it") << QByteArray("A/\xff") << true;
    // The last part of this path is plain text but its parent is not, so the editor has to check
    // the whole path. In both rows the nearest folder with an exact name is A.
    QTest::newRow("a folder below it") << QByteArray("A/\xff/deeper") << false;
}

void BrowseTest::startFolderNamedInexactly() {
#ifdef Q_OS_WIN
    QSKIP("Windows names are always text");
#else
    QFETCH(QByteArray, current);
    QFETCH(bool, twin);
    Browsing b;
    // Kept as bytes, since the paths built from it go straight to mkdir, chdir and rmdir with a
    // byte that a QString could not pass on.
    const QByteArray base = QFile::encodeName(b.folder.path()) + "/";
    QCOMPARE(::mkdir((base + "A/\xff").constData(), 0700), 0);
    if (current.endsWith("deeper"))
        QCOMPARE(::mkdir((base + current).constData(), 0700), 0);
    if (twin)
        QVERIFY(testing::writeBitmap(
            b.folder.file("A/" + QString(QChar::ReplacementCharacter) + "/twin.bmp")));
    QCOMPARE(::chdir((base + current).constData()), 0);
    const auto tidy = qScopeGuard([&] {
        // Leaves the folder before removing it. rmdir takes empty folders only, so the inner one
        // goes first; in the row without it that call fails and is ignored.
        QDir::setCurrent(b.folder.path());
        ::rmdir((base + "A/\xff/deeper").constData());
        ::rmdir((base + "A/\xff").constData());
    });

    b.start(b.twoDrives());
    // A and not the twin: opening the twin would show a folder the editor was not started in.
    QCOMPARE(b.form->dir1()->path(), native(b.folder.file("A")));
    QCOMPARE(b.form->file1()->path(), native(b.folder.file("A")));
    // Retried, because the box need not have been shown yet when start() returns.
    QTRY_COMPARE(testing::describe(b.box.shown),
                 QStringList{testing::describe(kNotNamedExactly, "Sorry...", 48)});
    QVERIFY(b.form->clickFile("top.bmp"));
#endif
}

// Started in a deleted folder, the drive box offers and shows the drive of the folder the lists
// start at, here a file system of its own.
void BrowseTest::deletedWorkingDirectoryDrive() {
#ifdef Q_OS_WIN
    QSKIP("a current directory cannot be deleted on Windows");
#else
    const QString shm = QStringLiteral("/dev/shm");
    // If the root of the file system holding /dev/shm is another path, it is not a mount of its
    // own and cannot appear as a separate drive, so the test is skipped and does not fail.
    if (QStorageInfo(shm).rootPath() != shm || !QFileInfo(shm).isWritable())
        QSKIP("needs /dev/shm as a writable file system of its own");
    Browsing b;
    QTemporaryDir there(shm + "/editor_browse_test-XXXXXX");
    QVERIFY(there.isValid());
    QVERIFY(QDir().mkpath(there.filePath("gone")));
    QVERIFY(testing::writeBitmap(there.filePath("kept.bmp")));
    QVERIFY(QDir::setCurrent(there.filePath("gone")));
    QVERIFY(QDir(there.filePath("gone")).removeRecursively());

    // Asked after the deletion, so it has to climb from "gone" to the folder above. Its path then
    // goes to drives(), which must offer the file system that holds it.
    const editor::StartFolder start = editor::startFolder();
    QCOMPARE(start.path, there.path());
    b.start(platform::drives(start.path));
    QCOMPARE(b.form->dir1()->path(), native(there.path()));
    // The entry's data holds the drive's root path, which is compared here in place of its label.
    QCOMPARE(b.drive1()->currentData().toString(), shm);
    QVERIFY(b.form->clickFile("kept.bmp"));
    QVERIFY(b.box.shown.isEmpty());
#endif
}

void BrowseTest::vanishedPictureRefreshes_data() {
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("its folder") << "A/pics"
                                << "A" << QStringList{"top.bmp"};
    // Here the folder survives, so the lists stay in it and just drop the missing file. In the row
    // above they move up to A.
    QTest::newRow("the file alone") << "A/pics/a.bmp"
                                    << "A/pics" << QStringList{"b.bmp"};
}

// A picture gone since its folder was read is not added: the lists move on to what is there.
void BrowseTest::vanishedPictureRefreshes() {
    QFETCH(QString, removed);
    QFETCH(QString, shown);
    QFETCH(QStringList, files);
    Browsing b;
    b.start(b.twoDrives());
    // An entry stored beforehand shows that the refused picture neither adds to the list nor
    // disturbs what is there.
    QVERIFY(b.form->add(b.folder.file("A/other"), "c.bmp"));
    b.form->openFolder(b.folder.file("A/pics"));
    QVERIFY(b.form->clickFile("a.bmp"));
    QVERIFY(QFileInfo(b.folder.file(removed)).isDir()
                ? QDir(b.folder.file(removed)).removeRecursively()
                : QFile::remove(b.folder.file(removed)));

    b.form->command1()->click();
    QCOMPARE(testing::describe(b.box.shown),
             QStringList{testing::describe("The Picture Is No Longer There", "No Add..", 48)});
    QCOMPARE(b.form->texts(), QStringList{b.folder.file("A/other/c.bmp")});
    QCOMPARE(b.form->entryCount(), std::int16_t(1));
    // Unlike a plain move to another folder, which leaves the button as it was, this refresh
    // disables it.
    QVERIFY(!b.form->command1()->isEnabled());
    QCOMPARE(b.form->dir1()->path(), native(b.folder.file(shown)));
    QCOMPARE(b.form->file1()->path(), native(b.folder.file(shown)));
    // The paths change at once but the names arrive when the read ends; until then the list would
    // be empty.
    QTRY_VERIFY(!b.form->file1()->isReading());
    QCOMPARE(fileNames(*b.form->file1()), files);
}

// Supplies main() with the application object the widgets need. The class is declared in a source
// file, so its generated meta-object code has to be included below it.
QTEST_MAIN(BrowseTest)
#include "editor_browse_test.moc"
