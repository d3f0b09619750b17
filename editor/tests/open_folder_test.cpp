// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The open folder and its two models, without a window: what both lists show.
#include "folder_models.h"
#include "open_folder.h"
#include "test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using editor::FolderError;
using editor::OpenFolder;

namespace {

// A small tree, and the folder open in it, which lists bitmaps:
//   A/  top.bmp  Other.BMP  notes.txt  .hidden.bmp  pics/  Zebra/  apple/  .secret/
//   A/pics/  b.bmp  a.bmp  B.bmp  a.BMP
//   A/empty/
struct Tree {
    QTemporaryDir dir;
    OpenFolder open;

    Tree() {
        open.setPattern(QStringLiteral("*.bmp"));
        for (const char* file : {"A/top.bmp", "A/Other.BMP", "A/notes.txt", "A/.hidden.bmp",
                                 "A/pics/b.bmp", "A/pics/a.bmp", "A/pics/B.bmp", "A/pics/a.BMP",
                                 "A/.secret/s.bmp", "A/Zebra/z.bmp", "A/apple/x.txt"})
            make(QString::fromLatin1(file));
        QDir().mkpath(path("A/empty"));
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }
    void make(const QString& file) const {
        QDir().mkpath(QFileInfo(path(file)).absolutePath());
        testing::writeFile(path(file), "picture");
    }
};

// The folders down to `folder`, the top first, as the directory list's chain holds them.
QStringList chainTo(const QString& folder) {
    QStringList chain;
    for (QDir dir(folder);;) {
        chain.prepend(dir.absolutePath());
        if (!dir.cdUp())
            return chain;
    }
}

QStringList folderLines(const editor::FolderChainModel& model) {
    QStringList folders;
    for (int row = 0; row < model.rowCount(); ++row)
        folders << editor::FolderChainModel::folderOf(model.index(row));
    return folders;
}

QStringList subfolderNames(const editor::FolderChainModel& model) {
    QStringList names;
    for (int row = model.chainLength(); row < model.rowCount(); ++row)
        names << QFileInfo(editor::FolderChainModel::folderOf(model.index(row))).fileName();
    return names;
}

// Opens `folder` and waits until both models show what its read found.
bool openAndWait(OpenFolder& open, const QString& folder) {
    open.open(folder);
    return QTest::qWaitFor([&] { return !open.isReadingFolders() && !open.isReadingFiles(); });
}

QString described(const std::function<void()>& open) {
    try {
        open();
    } catch (const FolderError& error) {
        // Told in full where no room is asked for.
        if (QString::fromUtf8(error.what()) !=
            error.describe(QDir::toNativeSeparators(error.folder())))
            return QStringLiteral("<what() differs: %1>").arg(QString::fromUtf8(error.what()));
        return error.describe(QStringLiteral("<%1>").arg(error.folder()));
    }
    return QStringLiteral("<opened>");
}

} // namespace

class OpenFolderTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void bothModelsFollow_data();
    void bothModelsFollow();
    void chainLines();
    void openingTheOpenFolderKeepsItsFiles();
    void unreadableKeepsEverything_data();
    void unreadableKeepsEverything();
    void pathForms_data();
    void pathForms();
    void refreshMovesToWhatIsThere_data();
    void refreshMovesToWhatIsThere();
};

void OpenFolderTest::bothModelsFollow_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("subfolders");
    QTest::addColumn<QStringList>("files");
    // Folders by their lower-case text (the C locale); files by their folded letters, the exact
    // text breaking ties; hidden entries and other patterns left out.
    QTest::newRow("mixed") << "A" << QStringList{"apple", "empty", "pics", "Zebra"}
                           << QStringList{"Other.BMP", "top.bmp"};
    QTest::newRow("ties in letter case")
        << "A/pics" << QStringList{} << QStringList{"a.BMP", "a.bmp", "B.bmp", "b.bmp"};
    QTest::newRow("empty") << "A/empty" << QStringList{} << QStringList{};
    QTest::newRow("no bitmaps") << "A/apple" << QStringList{} << QStringList{};
}

// One open moves both models: the chain at once, then the subfolders and the files together.
void OpenFolderTest::bothModelsFollow() {
    QFETCH(QString, folder);
    QFETCH(QStringList, subfolders);
    QFETCH(QStringList, files);
    Tree tree;
    OpenFolder& open = tree.open;
    QVERIFY(openAndWait(open, tree.path("A/Zebra")));
    QCOMPARE(open.files()->names(), QStringList{"z.bmp"});
    QSignalSpy changed(&open, &OpenFolder::changed);
    QSignalSpy listed(&open, &OpenFolder::listed);

    const QString path = tree.path(folder);
    open.open(path);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(open.folder(), path);
    QVERIFY(open.isReadingFolders());
    QVERIFY(open.isReadingFiles());
    // Nothing of the folder before stays to be picked.
    QCOMPARE(folderLines(*open.folders()), chainTo(path));
    QCOMPARE(open.files()->rowCount(), 0);

    QVERIFY(listed.wait());
    QCOMPARE(listed.size(), 1);
    QVERIFY(!open.isReadingFolders());
    QVERIFY(!open.isReadingFiles());
    QCOMPARE(open.folders()->chainLength(), chainTo(path).size());
    QCOMPARE(subfolderNames(*open.folders()), subfolders);
    QCOMPARE(open.files()->names(), files);
    for (int row = 0; row < files.size(); ++row)
        QCOMPARE(open.files()->index(row).data().toString(), files[row]);
    QCOMPARE(changed.size(), 1);
}

// The top line shows the whole path of the top folder, the others their name, indented a step
// below the line above; every line stands for its folder in Qt's form.
void OpenFolderTest::chainLines() {
    Tree tree;
    OpenFolder& open = tree.open;
    QVERIFY(openAndWait(open, tree.path("A")));
    const editor::FolderChainModel& lines = *open.folders();
    const QStringList chain = chainTo(tree.path("A"));
    QCOMPARE(lines.index(0).data().toString(), QDir::toNativeSeparators(QDir::rootPath()));
    for (int row = 1; row < chain.size(); ++row)
        QCOMPARE(lines.index(row).data().toString(),
                 QString(row * 2, QLatin1Char(' ')) + QFileInfo(chain[row]).fileName());
    const int below = int(chain.size());
    QCOMPARE(lines.index(below).data().toString(), QString(below * 2, QLatin1Char(' ')) + "apple");
    QCOMPARE(editor::FolderChainModel::folderOf(lines.index(below)), tree.path("A/apple"));
    QVERIFY(lines.flags(lines.index(0)).testFlag(Qt::ItemIsSelectable));
    QVERIFY(!lines.flags(lines.index(0)).testFlag(Qt::ItemIsEditable));
}

// Opening the folder that is open reads its subfolders again; its files, and the one the user
// picked among them, stay.
void OpenFolderTest::openingTheOpenFolderKeepsItsFiles() {
    Tree tree;
    OpenFolder& open = tree.open;
    QVERIFY(openAndWait(open, tree.path("A")));
    QSignalSpy changed(&open, &OpenFolder::changed);
    QSignalSpy filesReset(open.files(), &QAbstractItemModel::modelReset);
    QVERIFY(QDir().mkpath(tree.path("A/new")));
    QVERIFY(openAndWait(open, tree.path("A")));
    QCOMPARE(subfolderNames(*open.folders()),
             QStringList({"apple", "empty", "new", "pics", "Zebra"}));
    QCOMPARE(open.files()->names(), QStringList({"Other.BMP", "top.bmp"}));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(filesReset.size(), 0);
}

void OpenFolderTest::unreadableKeepsEverything_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("drive");
    QTest::addColumn<QString>("text");
    QTest::newRow("gone") << "A/gone" << false << "The folder \"<%1>\" no longer exists.";
    QTest::newRow("drive without medium")
        << "no-medium" << true
        << "The folder \"<%1>\" cannot be found: the drive may have no medium, or its network "
           "share may be out of reach.";
    QTest::newRow("a file") << "A/top.bmp" << false << "\"<%1>\" is not a folder.";
    QTest::newRow("locked") << "A/locked" << false
                            << "The folder \"<%1>\" cannot be read: permission denied.";
    QTest::newRow("path too long")
        << QString(300, QLatin1Char('n')) + "/" + QString(300, QLatin1Char('n')) << false
        << "The folder \"<%1>\" cannot be opened: its path is longer than the system allows.";
}

// A folder that cannot be opened is told by its path, and leaves the folder, both models and the
// read as they were.
void OpenFolderTest::unreadableKeepsEverything() {
    QFETCH(QString, target);
    QFETCH(bool, drive);
    QFETCH(QString, text);
    Tree tree;
    if (target == QLatin1String("A/locked")) {
#ifndef Q_OS_WIN
        if (::geteuid() == 0)
            QSKIP("root reads every folder");
#endif
        QVERIFY(QDir().mkpath(tree.path(target)));
        QVERIFY(QFile::setPermissions(tree.path(target), QFileDevice::Permissions()));
    }
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(tree.path("A/locked"), QFileDevice::ReadOwner |
                                                         QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner);
    });
    OpenFolder& open = tree.open;
    QVERIFY(openAndWait(open, tree.path("A/pics")));
    const QStringList folders = folderLines(*open.folders());
    const QStringList files = open.files()->names();
    QSignalSpy changed(&open, &OpenFolder::changed);
    QSignalSpy listed(&open, &OpenFolder::listed);

    const QString path = tree.path(target);
    QCOMPARE(described([&] { drive ? open.openDrive(path) : open.open(path); }), text.arg(path));
    QCOMPARE(open.folder(), tree.path("A/pics"));
    QVERIFY(!open.isReadingFolders());
    QVERIFY(!open.isReadingFiles());
    QCOMPARE(folderLines(*open.folders()), folders);
    QCOMPARE(open.files()->names(), files);
    QTest::qWait(50);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(listed.size(), 0);
}

void OpenFolderTest::pathForms_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("opened");
    QTest::newRow("as it is") << "A/pics"
                              << "A/pics";
    QTest::newRow("trailing separator") << "A/pics/"
                                        << "A/pics";
    QTest::newRow("doubled separator") << "A//pics"
                                       << "A/pics";
    QTest::newRow("dots") << "A/./empty/../pics"
                          << "A/pics";
#ifndef Q_OS_WIN
    // Outside Windows a backslash is a letter of a name like any other.
    QTest::newRow("backslash in a name") << "A/back\\slash"
                                         << "A/back\\slash";
#endif
}

// The open folder is held in Qt's form, clean and absolute, and told in the platform's form; the
// lines below it are named from it with one separator.
void OpenFolderTest::pathForms() {
    QFETCH(QString, given);
    QFETCH(QString, opened);
    Tree tree;
#ifndef Q_OS_WIN
    tree.make("A/back\\slash/in.bmp");
#endif
    OpenFolder& open = tree.open;
    QVERIFY(openAndWait(open, tree.dir.path() + "/" + given));
    const QString expected = tree.path(opened);
    QCOMPARE(open.folder(), expected);
    QCOMPARE(open.path(), QDir::toNativeSeparators(expected));
    QCOMPARE(folderLines(*open.folders()).last(), expected);
    QVERIFY(!open.files()->names().isEmpty());

    // Relative to the current directory, which the open leaves alone.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tree.dir.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    QVERIFY(openAndWait(open, given));
    QCOMPARE(open.folder(), expected);
    QCOMPARE(QDir::currentPath(), tree.dir.path());

    // At the top, a subfolder's path holds one separator.
    QVERIFY(openAndWait(open, QDir::rootPath()));
    QCOMPARE(open.folder(), QDir::rootPath());
    QCOMPARE(open.folders()->chainLength(), 1);
    QVERIFY(open.folders()->rowCount() > 1);
    const QString first = editor::FolderChainModel::folderOf(open.folders()->index(1));
    QCOMPARE(first, QDir::rootPath() + QFileInfo(first).fileName());
}

void OpenFolderTest::refreshMovesToWhatIsThere_data() {
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("the open folder is still there")
        << "A/pics/a.bmp"
        << "A/pics" << QStringList{"a.BMP", "B.bmp", "b.bmp"};
    QTest::newRow("the open folder has gone") << "A/pics"
                                              << "A" << QStringList{"Other.BMP", "top.bmp"};
}

// Reading again reads both lists again, from the nearest folder that is still there.
void OpenFolderTest::refreshMovesToWhatIsThere() {
    QFETCH(QString, removed);
    QFETCH(QString, shown);
    QFETCH(QStringList, files);
    Tree tree;
    OpenFolder& open = tree.open;
    QVERIFY(openAndWait(open, tree.path("A/pics")));
    QVERIFY(QFileInfo(tree.path(removed)).isDir() ? QDir(tree.path(removed)).removeRecursively()
                                                  : QFile::remove(tree.path(removed)));
    QSignalSpy changed(&open, &OpenFolder::changed);
    open.refresh();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(open.folder(), tree.path(shown));
    QVERIFY(open.isReadingFiles());
    QCOMPARE(open.files()->rowCount(), 0);
    QTRY_VERIFY(!open.isReadingFiles());
    QCOMPARE(open.files()->names(), files);
    QCOMPARE(folderLines(*open.folders()).mid(0, open.folders()->chainLength()),
             chainTo(tree.path(shown)));
}

QTEST_GUILESS_MAIN(OpenFolderTest)
#include "open_folder_test.moc"
