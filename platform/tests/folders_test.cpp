// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_names.h"
#include "folders.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks how folders are read and how names and paths are carried as raw bytes, including names
// that are not valid text. The tests build real folders with POSIX calls, because those take any
// bytes as a name, and then call readFolder, currentDirectory, pathTooLong, exactText and
// nativePath on them. listed collects what readFolder hands to its callback into a sorted list
// that can be compared. Tests that change the process or leave awkward names behind undo it
// through scope guards.
QByteArray bytesOf(const QString& path) {
    return QFile::encodeName(path);
}

// Takes the name as bytes, so it can be one that is not text. O_EXCL makes an existing file a
// failure, so two names that fall together are noticed.
bool makeFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return fd >= 0 && ::close(fd) == 0;
}

// What readFolder hands on: each name's bytes with "/" after a folder's.
QStringList listed(const QByteArray& folder, bool* read = nullptr) {
    QStringList names;
    const bool ok = platform::readFolder(
        std::string(folder.constData()), [&](platform::NativeName name, platform::EntryKind kind) {
            // Latin-1 maps each byte to one character, 0xff to U+00FF, so names that are not UTF-8
            // can be compared without loss.
            names << QString::fromLatin1(name.data(), qsizetype(name.size())) +
                         (kind == platform::EntryKind::Folder ? "/" : "");
            // True asks for the next entry; stopsWhenTold tests the other answer.
            return true;
        });
    if (read)
        *read = ok;
    // Folder entries come in no fixed order, so the expected lists are written sorted.
    names.sort();
    return names;
}

} // namespace

class FoldersTest : public QObject {
    Q_OBJECT

private slots:
    void entries();
    void unreadable_data();
    void unreadable();
    void stopsWhenTold();
    void currentDirectory_data();
    void currentDirectory();
    void tooLong_data();
    void tooLong();
    void names_data();
    void names();
};

// Folders and regular files, links as what they point to; nothing hidden, nothing else; names as
// the bytes they are, text or not.
void FoldersTest::entries() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray base = bytesOf(dir.path()) + "/";
    for (const char* file : {"plain.bmp", ".hidden.bmp", "\xff\xfe.bmp"})
        QVERIFY(makeFile(base + file));
    for (const char* folder : {"sub", ".secret"})
        QCOMPARE(::mkdir((base + folder).constData(), 0700), 0);
    QCOMPARE(::symlink("plain.bmp", (base + "to-file").constData()), 0);
    QCOMPARE(::symlink("sub", (base + "to-folder").constData()), 0);
    QCOMPARE(::symlink("nowhere", (base + "broken").constData()), 0);
    // The target is hidden but the link's own name is not, and the name decides: it is listed as a
    // folder.
    QCOMPARE(::symlink(".secret", (base + "to-hidden").constData()), 0);
    QCOMPARE(::mkfifo((base + "pipe").constData(), 0600), 0);
    // Declared after dir, so it runs before dir is removed: the file's name has no exact text, and
    // is deleted here by its bytes.
    const auto tidy = qScopeGuard([&] { ::unlink((base + "\xff\xfe.bmp").constData()); });

    bool read = false;
    // Missing on purpose are the two dot names, the broken link and the pipe. The name starting
    // with 0xff sorts last.
    QCOMPARE(listed(bytesOf(dir.path()), &read),
             QStringList({"plain.bmp", "sub/", "to-file", "to-folder/", "to-hidden/",
                          QString::fromLatin1("\xff\xfe.bmp")}));
    QVERIFY(read);
    // An empty folder is read, with nothing in it.
    QCOMPARE(listed(base + "sub", &read), QStringList());
    QVERIFY(read);
}

void FoldersTest::unreadable_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a file") << "file";
    QTest::newRow("locked") << "locked";
}

void FoldersTest::unreadable() {
    QFETCH(QString, what);
    // Permissions do not stop root, so the folder without any would be read after all.
    if (what == QLatin1String("locked") && ::geteuid() == 0)
        QSKIP("root reads every folder");
    QTemporaryDir dir;
    const QByteArray path = bytesOf(dir.filePath(what));
    if (what == QLatin1String("file"))
        QVERIFY(makeFile(path));
    if (what == QLatin1String("locked")) {
        QCOMPARE(::mkdir(path.constData(), 0), 0);
        QVERIFY(makeFile(bytesOf(dir.path()) + "/beside"));
    }
    // Starts as true, so that the false checked below must come from readFolder.
    bool read = true;
    QCOMPARE(listed(path, &read), QStringList());
    QVERIFY(!read);
    ::chmod(path.constData(), 0700);
}

void FoldersTest::stopsWhenTold() {
    QTemporaryDir dir;
    for (const char* file : {"a", "b", "c", "d"})
        QVERIFY(makeFile(bytesOf(dir.filePath(QString::fromLatin1(file)))));
    int calls = 0;
    // Stopping early is not a failure: readFolder still returns true.
    QVERIFY(platform::readFolder(QFile::encodeName(dir.path()).toStdString(),
                                 [&](platform::NativeName, platform::EntryKind) {
                                     ++calls;
                                     // True on the first call (1 < 2), false on the second (2 <
                                     // 2), so two of the four files are never handed on.
                                     return calls < 2;
                                 }));
    QCOMPARE(calls, 2);
}

void FoldersTest::currentDirectory_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("plain") << QByteArray("here") << false;
    QTest::newRow("not text") << QByteArray("\xff-here") << false;
    QTest::newRow("deleted") << QByteArray("gone") << true;
}

// The current directory byte for byte; a deleted one where it was.
void FoldersTest::currentDirectory() {
    QFETCH(QByteArray, name);
    QFETCH(bool, deleted);
    QTemporaryDir dir;
    const QByteArray path = bytesOf(dir.path()) + "/" + name;
    QCOMPARE(::mkdir(path.constData(), 0700), 0);
    const QString before = QDir::currentPath();
    QCOMPARE(::chdir(path.constData()), 0);
    // Goes back first, so that the process no longer stands in the folder when it is removed. In
    // the "deleted" row it is already gone and the rmdir has no effect.
    const auto back = qScopeGuard([&] {
        QDir::setCurrent(before);
        ::rmdir(path.constData());
    });
    // Removed while the process is in it; the expected answer is still the path it had.
    if (deleted)
        QCOMPARE(::rmdir(path.constData()), 0);
    QCOMPARE(QByteArray::fromStdString(platform::currentDirectory().native()), path);
}

void FoldersTest::tooLong_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("tooLong");
    QTest::newRow("there") << "." << false;
    QTest::newRow("missing") << "missing" << false;
    // Common file systems allow 255 bytes in a name.
    QTest::newRow("a name too long") << QString(300, QLatin1Char('n')) << true;
    QString deep;
    // Each name is short and just the whole is too long. With a PATH_MAX of 4096, 586 rounds of 7
    // characters give 4102.
    while (deep.size() < PATH_MAX)
        deep += QStringLiteral("/folder");
    QTest::newRow("a path too long") << deep.mid(1) << true;
}

void FoldersTest::tooLong() {
    QFETCH(QString, relative);
    QFETCH(bool, tooLong);
    QTemporaryDir dir;
    QCOMPARE(platform::pathTooLong(platform::nativePath(dir.filePath(relative))), tooLong);
}

void FoldersTest::names_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exact");
    QTest::newRow("plain") << QByteArray("plain.bmp") << "plain.bmp" << true;
    QTest::newRow("accents") << QByteArray("\xc3\xa9t\xc3\xa9") << "été" << true;
    // Decoders also put this character in place of bad bytes, so its presence alone does not show
    // that a name is not text.
    QTest::newRow("U+FFFD itself")
        << QByteArray("\xef\xbf\xbd.bmp") << QString(QChar::ReplacementCharacter) + ".bmp" << true;
    QTest::newRow("not text") << QByteArray("\xff.bmp") << QString() << false;
    // 0xc3 begins a character of two bytes, and the second is missing.
    QTest::newRow("cut short") << QByteArray("\xc3") << QString() << false;
}

// A name's text, when the text names it again exactly; the text's bytes the other way.
void FoldersTest::names() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, exact);
    const QString found =
        platform::exactText(platform::NativeName(bytes.constData(), std::size_t(bytes.size())));
    // QCOMPARE treats a null and an empty QString as equal, so null, the sign for "no exact text",
    // is checked separately.
    QCOMPARE(found.isNull(), !exact);
    QCOMPARE(found, text);
    if (exact)
        QCOMPARE(QByteArray::fromStdString(platform::nativePath(text).native()), bytes);
}

QTEST_GUILESS_MAIN(FoldersTest)
#include "folders_test.moc"
