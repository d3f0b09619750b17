// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"
#include "larkspin.h"
#include "picture_table.h"
#include "scripted_message_box.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "test_files.h"

#include "raw_sql.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::ScriptedMessageBox;

namespace {

// A file's bytes, or a folder's names, to tell whether anything was changed.
QByteArray snapshotOf(const QString& path) {
    // One row puts a folder where the database belongs; its list of names then stands in for its
    // bytes.
    if (QFileInfo(path).isDir())
        return faults::entriesOf(path).join(QLatin1Char('\n')).toUtf8();
    return testing::readFile(path);
}

// A text value holding exactly `bytes`, whatever they are, as SQL.
QString sqlText(const QByteArray& bytes) {
    // Hex needs no quoting and keeps every byte: 61 00 62 becomes CAST(X'610062' AS TEXT), a text
    // value with the NUL still inside.
    return QStringLiteral("CAST(X'%1' AS TEXT)").arg(QString::fromLatin1(bytes.toHex()));
}

// Files named by raw bytes, which need not be text; removed by these bytes too, since a folder
// removed by the names Qt decodes would keep them.
class RawNamedFiles {
public:
    RawNamedFiles() = default;
    // A copy would unlink the same files a second time, and the first of the two to go would take
    // them from the other.
    RawNamedFiles(const RawNamedFiles&) = delete;
    RawNamedFiles& operator=(const RawNamedFiles&) = delete;
    ~RawNamedFiles() {
        for (const QByteArray& path : paths_)
            ::unlink(path.constData());
    }
    bool write(const QByteArray& path, const QByteArray& bytes) {
        // O_EXCL refuses a name that already exists, so the destructor removes just files that
        // were created here.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        // Noted before the write, so that a file written in part is removed as well.
        paths_ << path;
        const bool written =
            ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
        // close comes first in the condition, so the descriptor is closed even when the write fell
        // short.
        return ::close(fd) == 0 && written;
    }

private:
    QByteArrayList paths_;
};

// Quotes of both kinds, a statement's end, an SQL comment, a newline and characters of two to four
// bytes in UTF-8. It holds no slash, so it can serve as a single file or folder name.
const QString kAwkward = QStringLiteral("it's \"odd\"; DROP TABLE Quibbetizer;--\nGrüße ñ 日本 😀");

} // namespace

// Hostile databases, pictures and folders, taken end to end through the updater's own run.
class HostileInputTest : public QObject {
    Q_OBJECT

private:
    // A pointer, so that makeFolders can put a new folder in place for each row; the assignment
    // removes the old one.
    std::unique_ptr<QTemporaryDir> work_;
    QString previousDir_;
    QString startDir_;
    QString database_;
    QString targetDir_;
    QString target_;

    // Fresh folders; names empty stand for plain ones.
    void makeFolders(const QString& startName = QString(), const QString& homeName = QString()) {
        work_ = std::make_unique<QTemporaryDir>();
        QVERIFY(work_->isValid());
        startDir_ = work_->filePath(startName.isEmpty() ? QStringLiteral("start") : startName);
        QVERIFY(QDir().mkpath(startDir_));
        // The tests also open the table without giving a path, so the working folder has to be the
        // one that holds database_.
        QVERIFY(QDir::setCurrent(startDir_));
        database_ = startDir_ + QStringLiteral("/Quibbet!.mdb");
        const QString home =
            work_->filePath(homeName.isEmpty() ? QStringLiteral("home") : homeName);
        // Set in this very process, since most tests call the updater's run directly; encodeName
        // keeps a name that is not ASCII in the form the file system uses.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home));
        targetDir_ = home + QStringLiteral("/Quibbetizer");
        target_ = targetDir_ + QStringLiteral("/Quib.bmp");
        QVERIFY(QDir().mkpath(targetDir_));
        // A known old picture stands at the target before each run, so a failed run that touched
        // it can be told by its bytes.
        QVERIFY(testing::writeFile(target_, "BM the old picture"));
    }

    // The path may name folders, which are made on the way. A fixture that cannot be written ends
    // the program, as the row would test nothing.
    QString picture(const QString& relativePath, const QByteArray& bytes) {
        const QString path = work_->filePath(relativePath);
        if (!QDir().mkpath(QFileInfo(path).path()) || !testing::writeFile(path, bytes))
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

    // Runs the update as the program does and checks that a failure changed nothing.
    void expectError(const QString& message) {
        // The state is taken before the run and compared after it. A failed check here returns
        // from this helper alone and not from the test, so the tests call it as their last step.
        const QByteArray databaseBefore = snapshotOf(database_);
        const QStringList startBefore = faults::entriesOf(startDir_);
        ScriptedMessageBox box;
        QCOMPARE(updater::runLarkspin(box), 1);
        QCOMPARE(box.shown.size(), 1);
        QVERIFY2(box.shown.at(0).text.contains(message), qPrintable(box.shown.at(0).text));
        QCOMPARE(box.shown.at(0).title, QStringLiteral("Larkspin!"));
        QCOMPARE(box.shown.at(0).flags, platform::mb::Ok | platform::mb::IconStop);
        QCOMPARE(snapshotOf(database_), databaseBefore);
        // A journal or other side file left next to the database would show up as an extra name.
        QCOMPARE(faults::entriesOf(startDir_), startBefore);
        QCOMPARE(testing::readFile(target_), QByteArray("BM the old picture"));
        QCOMPARE(faults::entriesOf(targetDir_), QStringList{QStringLiteral("Quib.bmp")});
    }

private slots:
    void initTestCase() { previousDir_ = QDir::currentPath(); }
    // Leaves the temporary start folder before the test object, and work_ with it, is destroyed.
    void cleanupTestCase() { QDir::setCurrent(previousDir_); }

    void hostileDatabasesGiveTheirError_data() {
        // The content is written as the database file, byte for byte; a schema is then run on that
        // file as SQL. The word "folder" in place of a schema asks for a folder by the database's
        // name.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("message");
        // Number is declared without a type, so SQLite stores each value as given and does not
        // convert it.
        const QString table = QStringLiteral("CREATE TABLE Quibbetizer (Pictures TEXT, Number);");
        QTest::newRow("text file") << QByteArray("Pictures;Number\n/p/a.bmp;0\n").repeated(200)
                                   << QString() << QStringLiteral("cannot be read as a database");
        // SQLite takes an empty file for an empty database, so the error is the missing table and
        // not an unreadable file.
        QTest::newRow("empty file")
            << QByteArray("") << QString() << QStringLiteral("has no table \"Quibbetizer\"");
        // The length 16 takes in the NUL that ends SQLite's file signature. With 4080 bytes of
        // noise the file is 4096 bytes long and passes for a database just at its very start.
        QTest::newRow("database header, then noise")
            << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a') << QString()
            << QStringLiteral("cannot be read as a database");
        QTest::newRow("a folder by the database's name")
            << QByteArray() << QStringLiteral("folder") << QStringLiteral("is not a file");
        QTest::newRow("no field Number")
            << QByteArray() << QStringLiteral("CREATE TABLE Quibbetizer (Pictures TEXT);")
            << QStringLiteral("has no field \"Number\"");
        QTest::newRow("no field Pictures")
            << QByteArray() << QStringLiteral("CREATE TABLE Quibbetizer (Number INTEGER);")
            << QStringLiteral("has no field \"Pictures\"");
        // 32767 is the largest signed 16-bit value, so 32768 is the first one outside. The sound
        // row 'a' before it must not save the table.
        QTest::newRow("Number above 16 bits")
            << QByteArray()
            << table + QStringLiteral("INSERT INTO Quibbetizer VALUES ('a', 0), ('b', 32768);")
            << QStringLiteral("the Number 32768, outside the range");
        // One below -32768, the smallest signed 16-bit value.
        QTest::newRow("Number below 16 bits")
            << QByteArray()
            << table + QStringLiteral("INSERT INTO Quibbetizer VALUES ('a', -32769);")
            << QStringLiteral("the Number -32769, outside the range");
        // This is 2 to the power of 32. Cut to 32 bits it would become 0 and pass for a proper
        // Number, so the message has to show the whole value.
        QTest::newRow("Number far beyond 32 bits")
            << QByteArray()
            << table + QStringLiteral("INSERT INTO Quibbetizer VALUES ('a', 4294967296);")
            << QStringLiteral("4294967296");
        QTest::newRow("Number a fraction")
            << QByteArray() << table + QStringLiteral("INSERT INTO Quibbetizer VALUES ('a', 0.5);")
            << QStringLiteral("not a whole number");
        QTest::newRow("Number missing")
            << QByteArray() << table + QStringLiteral("INSERT INTO Quibbetizer VALUES ('a', NULL);")
            << QStringLiteral("not a whole number");
        QTest::newRow("Pictures missing")
            << QByteArray() << table + QStringLiteral("INSERT INTO Quibbetizer VALUES (NULL, 0);")
            << QStringLiteral("holds no picture path");
    }
    void hostileDatabasesGiveTheirError() {
        QFETCH(QByteArray, content);
        QFETCH(QString, schema);
        QFETCH(QString, message);
        makeFolders();
        if (schema == QLatin1String("folder")) {
            // mkpath makes both levels; the folder "inside" gives the snapshot a name to compare.
            QVERIFY(QDir().mkpath(database_ + QStringLiteral("/inside")));
        } else {
            // The rows with a schema have no content, so this makes an empty file, which the SQL
            // then turns into a database.
            QVERIFY(testing::writeFile(database_, content));
            if (!schema.isEmpty())
                QCOMPARE(testing::runSql(database_, schema), QString());
        }
        expectError(message);
    }

    // Tables that hold real pictures but must not lead to any of them being copied.
    void hostileRowsCopyNothing_data() {
        QTest::addColumn<QByteArrayList>("files");
        QTest::addColumn<QByteArrayList>("stored");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("message");
        const QString table =
            QStringLiteral("CREATE TABLE Quibbetizer (Pictures TEXT, Number INTEGER);");
        // The row numbered 0 names a picture that exists, so a run that fell back to it would
        // replace the target and be caught.
        QTest::newRow("last Number -1")
            << QByteArrayList{"a.bmp"} << QByteArrayList{"a.bmp"}
            << table + QStringLiteral("INSERT INTO Quibbetizer VALUES (%1, 0), (%1, -1);")
            << QStringLiteral("has the Number -1:");
        QTest::newRow("last Number -5")
            << QByteArrayList{"a.bmp"} << QByteArrayList{"a.bmp"}
            << table + QStringLiteral("INSERT INTO Quibbetizer VALUES (%1, 0), (%1, 1), (%1, -5);")
            << QStringLiteral("has the Number -5:");
        // The view shows a sound row with a real picture, so nothing but its being a view can
        // cause the error.
        QTest::newRow("a view by the table's name")
            << QByteArrayList{"a.bmp"} << QByteArrayList{"a.bmp"}
            << QStringLiteral("CREATE TABLE saved (Pictures TEXT, Number INTEGER);"
                              "INSERT INTO saved VALUES (%1, 0);"
                              "CREATE VIEW Quibbetizer AS SELECT * FROM saved;")
            << QStringLiteral("\"Quibbetizer\" in the database");
        // Decoded with U+FFFD, the stored name would be the name of the second file.
        QTest::newRow("Pictures not valid UTF-8")
            << QByteArrayList{"x\xff", "x\xef\xbf\xbd"} << QByteArrayList{"x\xff"}
            << table + QStringLiteral("INSERT INTO Quibbetizer VALUES (%1, 0);")
            << QStringLiteral("/x\\xff\" in the row numbered 0 is not valid UTF-8");
        // Cut at the NUL, the stored name would be the name of the file.
        QTest::newRow("Pictures holding a NUL")
            << QByteArrayList{"a.bmp"} << QByteArrayList{QByteArray("a.bmp\0.old", 10)}
            << table + QStringLiteral("INSERT INTO Quibbetizer VALUES (%1, 0);")
            << QStringLiteral("/a.bmp\\x00.old\" in the row numbered 0 holds a NUL");
    }
    void hostileRowsCopyNothing() {
        QFETCH(QByteArrayList, files);
        QFETCH(QByteArrayList, stored);
        QFETCH(QString, schema);
        QFETCH(QString, message);
        makeFolders();
        // The path is put together from bytes, since a name such as x followed by the byte ff
        // cannot pass through a QString unchanged.
        const QByteArray folder = QFile::encodeName(work_->path()) + '/';
        // Destroyed when this test function returns, before the next row's makeFolders replaces
        // the folder that holds the files.
        RawNamedFiles pictures;
        for (const QByteArray& name : files)
            QVERIFY(pictures.write(folder + name, "BM " + name));
        // arg() fills every place with the lowest marker, so one value serves both (%1, 0) and
        // (%1, -1). The inserted text holds no marker of its own, as the path is in hex.
        for (const QByteArray& value : stored)
            schema = schema.arg(sqlText(folder + value));
        QCOMPARE(testing::runSql(database_, schema), QString());
        expectError(message);
    }

    // A database cut short, as a full disk or a bad copy would leave it.
    void aTruncatedDatabaseGivesItsError() {
        makeFolders();
        QVERIFY(picture_table::createDatabaseIfMissing(database_));
        QStringList entries;
        for (int i = 0; i < 2000; ++i)
            entries
                << QStringLiteral("/home/someone/Pictures/a rather long folder name/%1.bmp").arg(i);
        picture_table::PictureTable::open(database_).replaceAll(entries);
        QFile file(database_);
        // Makes certain that the cut below takes pages away. The 2000 long paths need well over
        // 100 KB, and two blocks of 4096 bytes keep the header but lose most of the rows.
        QVERIFY(file.size() > 3 * 4096);
        QVERIFY(file.resize(2 * 4096));
        expectError(QStringLiteral("malformed"));
    }

    // Someone else holds the database for longer than the run waits.
    void aDatabaseLockedTooLongGivesALockError() {
        makeFolders();
        QVERIFY(picture_table::createDatabaseIfMissing(database_));
        // The list leads to a picture that exists, so without the lock this run would have nothing
        // to fail on.
        picture_table::PictureTable::open(database_).replaceAll(
            {picture(QStringLiteral("p.bmp"), "BM p")});
        ScriptedMessageBox box;
        int status = 0;
        {
            // The inner block holds the lock for the whole run and ends its life before the
            // results are checked.
            testing::ExclusiveLock lock(database_);
            // Without this check a lock that was not obtained would let the run succeed, and the
            // failure would point at the wrong cause.
            QVERIFY(lock.isHeld());
            status = updater::runLarkspin(box);
        }
        QCOMPARE(status, 1);
        QCOMPARE(box.shown.size(), 1);
        const QString message = box.shown.at(0).text;
        QVERIFY2(message.contains(QStringLiteral("locked")), qPrintable(message));
        QCOMPARE(testing::readFile(target_), QByteArray("BM the old picture"));
        // The file is a sound database that is busy; calling it unreadable sends the user
        // looking for damage that is not there.
        QVERIFY2(!message.contains(QStringLiteral("cannot be read as a database")),
                 qPrintable(message));
    }

    void hostileSourcesGiveTheirError_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a named pipe, which would never end") << QStringLiteral("fifo");
        QTest::newRow("a link to an endless device") << QStringLiteral("device");
    }
    void hostileSourcesGiveTheirError() {
        QFETCH(QString, kind);
        makeFolders();
        QVERIFY(picture_table::createDatabaseIfMissing(database_));
        const QString source = work_->filePath(QStringLiteral("source.bmp"));
        // Opening a pipe for reading can block until a writer comes, and /dev/zero has no end. The
        // run therefore has to look at the kind of file before it reads, or this test would hang.
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), source));
        // The save is expected to take the path as it is; the refusal has to come from the run.
        picture_table::PictureTable::open(database_).replaceAll({source});
        expectError(QStringLiteral("is not a file"));
    }

    void awkwardNamesWork_data() {
        QTest::addColumn<QString>("pictureName");
        QTest::addColumn<QString>("startName");
        QTest::addColumn<QString>("homeName");
        // An empty name makes makeFolders use "start" or "home", so each row shows which place it
        // puts the odd name in.
        const QString plain;
        QTest::newRow("quotes") << QStringLiteral("it's \"quoted\".bmp") << plain << plain;
        // Pasted into a statement between quotes, this name would close the text and go on as SQL
        // of its own.
        QTest::newRow("semicolons")
            << QStringLiteral("a;b'); DROP TABLE Quibbetizer;--.bmp") << plain << plain;
        QTest::newRow("newline") << QStringLiteral("line\nbreak.bmp") << plain << plain;
        QTest::newRow("non-ASCII letters")
            << QStringLiteral("Grüße ñ 日本 😀.BMP") << plain << plain;
        // The slash makes the odd name a folder, which picture() creates, with a plain file
        // inside.
        QTest::newRow("all of them in the picture's folder")
            << kAwkward + QStringLiteral("/p.bmp") << plain << plain;
        QTest::newRow("all of them in the start folder")
            << QStringLiteral("p.bmp") << kAwkward << plain;
        QTest::newRow("all of them in the data home")
            << QStringLiteral("p.bmp") << plain << kAwkward;
        // The endings " start" and " home" keep the two apart: both lie directly in work_ and
        // would otherwise be one folder.
        QTest::newRow("everywhere at once")
            << kAwkward + QStringLiteral("/") + kAwkward + QStringLiteral(".bmp")
            << kAwkward + QStringLiteral(" start") << kAwkward + QStringLiteral(" home");
    }
    void awkwardNamesWork() {
        QFETCH(QString, pictureName);
        QFETCH(QString, startName);
        QFETCH(QString, homeName);
        makeFolders(startName, homeName);
        QVERIFY(picture_table::createDatabaseIfMissing(database_));
        // The bytes carry the picture's name, so the copy found at the target can be matched to
        // this row.
        const QByteArray bytes = "BM " + pictureName.toUtf8();
        const QString source = picture(QStringLiteral("pictures/") + pictureName, bytes);
        picture_table::PictureTable::open().replaceAll({source});
        // Taken after the save, since the run that follows must leave the database byte for byte
        // as it is.
        const QByteArray databaseBefore = snapshotOf(database_);

        ScriptedMessageBox box;
        QCOMPARE(updater::runLarkspin(box), 0);
        // value(0) gives an empty entry when no box was shown, which is the good case; the message
        // may be built even then, and at(0) needs an entry to exist.
        QVERIFY2(box.shown.isEmpty(), qPrintable(box.shown.value(0).text));
        QCOMPARE(testing::readFile(target_), bytes);
        QCOMPARE(faults::entriesOf(targetDir_), QStringList{QStringLiteral("Quib.bmp")});
        QCOMPARE(snapshotOf(database_), databaseBefore);
        // Read back through the table, the path must match character for character, newline and
        // quotes included.
        QCOMPARE(picture_table::PictureTable::open().rows().at(0).pictures, source);
    }

    // The same names across a real start of the program: working folder and environment.
    void awkwardNamesWorkInTheRealProgram() {
        const QString program = faults::programFrom("LARKSPIN_PROGRAM");
        // An unset variable gives an empty name, which fails here with a clear cause instead of
        // later as a child that does not start.
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        makeFolders(kAwkward + QStringLiteral(" start"), kAwkward + QStringLiteral(" home"));
        QVERIFY(picture_table::createDatabaseIfMissing(database_));
        const QByteArray bytes("BM across a real start");
        const QString source =
            picture(kAwkward + QStringLiteral("/") + kAwkward + QStringLiteral(".bmp"), bytes);
        picture_table::PictureTable::open().replaceAll({source});
        QProcess larkspin;
        // The child gets its working folder and data home from here. The data home is read back
        // from the variable that makeFolders set, so both sides use the same folder.
        faults::startLarkspin(larkspin, program, startDir_,
                              QFile::decodeName(qgetenv("XDG_DATA_HOME")));
        // Under the offscreen platform nobody can close an error box, so a run that shows one is
        // killed at the time limit and reported as a failure.
        const QString failure = faults::failureOf(larkspin);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(testing::readFile(target_), bytes);
        QCOMPARE(faults::entriesOf(targetDir_), QStringList{QStringLiteral("Quib.bmp")});
    }
};

// Supplies main with the application object; the moc output follows because the class with
// Q_OBJECT is declared in this source file.
QTEST_MAIN(HostileInputTest)
#include "hostile_input_test.moc"
