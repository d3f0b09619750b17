// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "raw_sql.h"

using picture_table::Error;
using picture_table::PictureTable;
using picture_table::Row;

namespace {

// Tests the picture table against real database files in a temporary directory. Before each case
// init() makes an empty table; the case then fills it through replaceAll, or through runSql for
// contents replaceAll would not write, and checks rows, lookups or error text. Many checks open a
// second connection, so that they see what was committed and not just what the first connection
// believes. errorOf turns an expected Error into its description, and an empty result means
// nothing was thrown.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.description();
    }
    return QString();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot without that ending. The directory lasts for the whole run, while the database file
// is made afresh for each row.
class PictureTableTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString database_;

private slots:
    // Runs before every test and every data row. The old file has to go first:
    // createDatabaseIfMissing keeps a file that is there and returns false, which would fail the
    // last check.
    void init() {
        QVERIFY(dir_.isValid());
        database_ = dir_.filePath(QStringLiteral("Quibbet!.mdb"));
        QFile::remove(database_);
        QVERIFY(picture_table::createDatabaseIfMissing(database_));
    }

    // The second list is longer than the first and not in alphabetical order, so rows that were
    // appended, left over or sorted would all show. Its entries must come back as z, a, m with the
    // numbers 0, 1, 2.
    void replaceAllNumbersInListOrder() {
        PictureTable table = PictureTable::open(database_);
        table.replaceAll({QStringLiteral("/c/one.bmp"), QStringLiteral("/b/two.bmp")});
        table.replaceAll(
            {QStringLiteral("/z/a.bmp"), QStringLiteral("/a/b.bmp"), QStringLiteral("/m/c.bmp")});
        const std::vector<Row> expected{{QStringLiteral("/z/a.bmp"), 0},
                                        {QStringLiteral("/a/b.bmp"), 1},
                                        {QStringLiteral("/m/c.bmp"), 2}};
        QVERIFY(table.rows() == expected);
        // A fresh connection sees the same committed rows.
        QVERIFY(PictureTable::open(database_).rows() == expected);
    }

    // Lists on each side of the number of rows that go in with one statement.
    void replaceAllKeepsEveryEntryInOrder_data() {
        QTest::addColumn<int>("count");
        // The counts sit just below, at and just above 100 and 200, and 1234 ends partway through
        // a hundred. Zero must leave an empty table, and kMaxEntries uses the numbers 0 to 32766.
        for (int count : {0, 1, 99, 100, 101, 199, 200, 201, 1234, picture_table::kMaxEntries})
            QTest::newRow(qPrintable(QString::number(count))) << count;
    }
    void replaceAllKeepsEveryEntryInOrder() {
        QFETCH(int, count);
        QStringList entries;
        std::vector<Row> expected;
        for (int i = 0; i < count; ++i) {
            // Lengths differ from row to row, so a row holding another's text would show.
            entries << QStringLiteral("/p/%1/%2.bmp").arg(QString(i % 13, QChar(0x00e9))).arg(i);
            // The cast loses nothing, as i reaches at most 32766. Row 12 has twelve accented
            // letters in its path and row 13 has none, so neighbouring texts differ in byte
            // length.
            expected.push_back(Row{entries.back(), std::int16_t(i)});
        }
        PictureTable table = PictureTable::open(database_);
        // Two old rows go in first, so even the run with count 0 has something to delete.
        table.replaceAll({QStringLiteral("/old/1.bmp"), QStringLiteral("/old/2.bmp")});
        table.replaceAll(entries);
        const std::vector<Row> rows = PictureTable::open(database_).rows();
        // A failed QCOMPARE returns from the test, so the loop below never indexes past the end of
        // expected.
        QCOMPARE(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].pictures, expected[i].pictures);
            QCOMPARE(rows[i].number, expected[i].number);
        }
    }

    // The rows start with the numbers 7, 3 and 9, which are out of order and beyond the new list.
    // A replacement that overwrote only number 0 would leave them behind.
    void replaceAllDropsRowsBeyondTheNewList() {
        QCOMPARE(testing::runSql(database_, QStringLiteral("INSERT INTO Quibbetizer VALUES "
                                                           "('x', 7), ('y', 3), ('z', 9)")),
                 QString());
        PictureTable table = PictureTable::open(database_);
        table.replaceAll({QStringLiteral("only.bmp")});
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // argument.
        QVERIFY((table.rows() == std::vector<Row>{{QStringLiteral("only.bmp"), 0}}));
    }

    void replaceThatFailsPartWayKeepsTheOldRows() {
        PictureTable table = PictureTable::open(database_);
        const QStringList old{QStringLiteral("/old/1.bmp"), QStringLiteral("/old/2.bmp")};
        table.replaceAll(old);
        // The third insert fails after the delete and two inserts have run.
        QCOMPARE(
            testing::runSql(database_,
                            QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON Quibbetizer "
                                           "WHEN NEW.Pictures = 'boom' BEGIN SELECT RAISE(ABORT, "
                                           "'disk on fire'); END")),
            QString());
        // RAISE(ABORT) undoes only the statement that hit it and leaves the transaction open. The
        // old rows therefore come back only if replaceAll rolls back the delete as well.
        const QString error = errorOf([&] {
            table.replaceAll({QStringLiteral("/new/1.bmp"), QStringLiteral("/new/2.bmp"),
                              QStringLiteral("boom")});
        });
        QVERIFY2(error.contains(QStringLiteral("disk on fire")), qPrintable(error));
        const std::vector<Row> expected{{old.at(0), 0}, {old.at(1), 1}};
        // Read through a new connection, since the failing one could show its own uncommitted
        // state.
        QVERIFY(PictureTable::open(database_).rows() == expected);
        // The connection is usable again after the failure.
        QCOMPARE(testing::runSql(database_, QStringLiteral("DROP TRIGGER boom")), QString());
        // The same table object is used again on purpose: a transaction left open by the failure
        // would get in the way here.
        table.replaceAll({QStringLiteral("/after.bmp")});
        QCOMPARE(table.rows().size(), std::size_t(1));
    }

    void replaceRefusesMoreEntriesThanNumbersAndKeepsRows() {
        PictureTable table = PictureTable::open(database_);
        table.replaceAll({QStringLiteral("/kept.bmp")});
        QStringList tooMany;
        // The <= makes 32768 entries, one more than the limit.
        for (int i = 0; i <= picture_table::kMaxEntries; ++i)
            tooMany << QStringLiteral("/p/%1.bmp").arg(i);
        QVERIFY(!errorOf([&] { table.replaceAll(tooMany); }).isEmpty());
        QCOMPARE(table.rows().size(), std::size_t(1));
        // Dropping one entry leaves exactly 32767, which must be accepted; numbering starts at 0,
        // so the last row gets 32766.
        tooMany.removeLast();
        table.replaceAll(tooMany);
        QCOMPARE(table.rows().back().number, std::int16_t(32766));
    }

    // These paths hold characters with a meaning in SQL text, in LIKE patterns or to code that
    // tidies paths. Each must come back unchanged.
    void awkwardPathsRoundTrip_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("quotes") << QStringLiteral("/p/it's \"quoted\".bmp");
        QTest::newRow("percent and underscore") << QStringLiteral("/p/100%_sure.bmp");
        QTest::newRow("spaces") << QStringLiteral("/my pictures/  two  spaces .bmp");
        QTest::newRow("non-ASCII") << QStringLiteral("/bilder/Grüße ñ 日本 😀.bmp");
        // Pasted into an INSERT, this would close the string and run the DROP; as a bound value it
        // is plain text.
        QTest::newRow("SQL") << QStringLiteral("/p/x'); DROP TABLE Quibbetizer; --.bmp");
        QTest::newRow("double separator") << QStringLiteral("//root.bmp");
        QTest::newRow("newline") << QStringLiteral("/p/line\nbreak.bmp");
    }
    void awkwardPathsRoundTrip() {
        QFETCH(QString, path);
        PictureTable table = PictureTable::open(database_);
        // The path goes in second, so it gets number 1 and a lookup that just took the first row
        // would fail.
        table.replaceAll({QStringLiteral("/first.bmp"), path});
        QCOMPARE(table.rows().at(1).pictures, path);
        const QString found = table.lookUp([](std::int16_t last) {
            // QCOMPARE contains a bare return, which will not compile in a lambda that returns a
            // number, so it sits in an inner void lambda.
            [&] { QCOMPARE(last, std::int16_t(1)); }();
            return std::int16_t(1);
        });
        QCOMPARE(found, path);
    }

    // Both b and c carry the number 1. Drawing 1 must give b, which was added first, while the
    // callback must be told 2, the number of the last row d.
    void lookUpFindsTheFirstRowWithTheDrawnNumber() {
        QCOMPARE(testing::runSql(
                     database_, QStringLiteral("INSERT INTO Quibbetizer VALUES ('a', 0), ('b', 1), "
                                               "('c', 1), ('d', 2)")),
                 QString());
        PictureTable table = PictureTable::open(database_);
        // No row has the number -1, so this value would remain if the callback were never called.
        std::int16_t seenLast = -1;
        const QString found = table.lookUp([&](std::int16_t last) {
            seenLast = last;
            return std::int16_t(1);
        });
        QCOMPARE(seenLast, std::int16_t(2));
        QCOMPARE(found, QStringLiteral("b"));
    }

    // Every row can be drawn and gives its own picture: after a Save (over a longer table, so
    // the rows are not the first the file has held), and in tables written otherwise, whose
    // rowids have gaps or whose numbers are not their positions.
    void lookUpFindsEveryRow_data() {
        // An empty text here means that the rows are written with replaceAll instead of raw SQL.
        // The expected list is indexed by Number, not by the order of the rows.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("expected");
        QStringList saved;
        for (int i = 0; i < 300; ++i)
            saved << QStringLiteral("/p/%1.bmp").arg(i);
        QTest::newRow("saved") << QString() << saved;
        // Adding the drawn number to the first rowid would fail here: 5 + 1 is 6, and no row has
        // that rowid.
        QTest::newRow("rowids with gaps")
            << QStringLiteral("(5, 'a', 0), (9, 'b', 1), (10, 'c', 2)")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // Row b is stored first but numbered 1, so drawing 0 must skip it and find a.
        QTest::newRow("numbers out of order")
            << QStringLiteral("(1, 'b', 1), (2, 'a', 0), (3, 'c', 2)")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    }
    void lookUpFindsEveryRow() {
        QFETCH(QString, rows);
        QFETCH(QStringList, expected);
        if (rows.isEmpty()) {
            // Saves 301 entries and then 300, so the second save replaces a longer list.
            QStringList longer = expected;
            longer << QStringLiteral("/p/extra.bmp");
            PictureTable::open(database_).replaceAll(longer);
            PictureTable::open(database_).replaceAll(expected);
        } else {
            QCOMPARE(testing::runSql(database_,
                                     QStringLiteral("INSERT INTO Quibbetizer (rowid, Pictures, "
                                                    "Number) VALUES ") +
                                         rows),
                     QString());
        }
        PictureTable table = PictureTable::open(database_);
        for (int n = 0; n < expected.size(); ++n) {
            // The callback ignores the last number and returns n, which makes each draw
            // predictable.
            const QString found = table.lookUp([&](std::int16_t) { return std::int16_t(n); });
            QCOMPARE(found, expected.at(n));
        }
    }

    // Each row gives the stored values, the number the callback returns and a part of the message
    // that must appear.
    void lookUpErrors_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty table") << QString() << 0 << QStringLiteral("is empty");
        // The last number is 5, so 3 lies within 0 to 5 and still matches no row.
        QTest::newRow("no row with the number")
            << QStringLiteral("('a', 0), ('b', 5)") << 3 << QStringLiteral("has the Number 3");
        // 40000 does not fit in 16 signed bits; cut down to them it would become -25536, so the
        // message must show the stored value.
        QTest::newRow("last number above 16 bits")
            << QStringLiteral("('a', 0), ('b', 40000)") << 0 << QStringLiteral("40000");
        // One below the smallest 16-bit number, -32768.
        QTest::newRow("last number below 16 bits")
            << QStringLiteral("('a', -32769)") << 0 << QStringLiteral("-32769");
        QTest::newRow("last number not a number")
            << QStringLiteral("('a', 'seven')") << 0 << QStringLiteral("not a whole number");
        // -1 and -5 fit in 16 bits but cannot be the last number of a list that starts at 0, so
        // lookUp must refuse them.
        QTest::newRow("last number -1")
            << QStringLiteral("('a', 0), ('b', -1)") << 0 << QStringLiteral("the Number -1:");
        QTest::newRow("last number -5")
            << QStringLiteral("('a', 0), ('b', -5)") << 0 << QStringLiteral("the Number -5:");
        // "/x" then a byte that starts no UTF-8 character, which would decode as U+FFFD.
        QTest::newRow("picture path not UTF-8")
            << QStringLiteral("(CAST(X'2F78FF' AS TEXT), 0)") << 0
            << QStringLiteral("\"/x\\xff\" in the row numbered 0 is not valid UTF-8");
        // These three bytes follow the UTF-8 bit pattern but stand for half of a surrogate pair,
        // which UTF-8 does not allow.
        QTest::newRow("picture path with a UTF-8 surrogate")
            << QStringLiteral("(CAST(X'2F78EDA080' AS TEXT), 0)") << 0
            << QStringLiteral("\"/x\\xed\\xa0\\x80\" in the row numbered 0 is not valid");
        // Code that stopped at the NUL would take this for the valid path /a.bmp.
        QTest::newRow("picture path with a NUL")
            << QStringLiteral("(CAST(X'2F612E626D7000782E626D70' AS TEXT), 0)") << 0
            << QStringLiteral("\"/a.bmp\\x00x.bmp\" in the row numbered 0 holds a NUL");
    }
    void lookUpErrors() {
        QFETCH(QString, rows);
        QFETCH(int, drawn);
        QFETCH(QString, message);
        // With no rows the INSERT would be a syntax error, and the table init() made is already
        // empty.
        if (!rows.isEmpty())
            QCOMPARE(testing::runSql(database_,
                                     QStringLiteral("INSERT INTO Quibbetizer VALUES ") + rows),
                     QString());
        PictureTable table = PictureTable::open(database_);
        const QString error =
            errorOf([&] { table.lookUp([&](std::int16_t) { return std::int16_t(drawn); }); });
        QVERIFY2(error.contains(message), qPrintable(error));
        // The message holds the whole value, however it was stored.
        QVERIFY2(!error.contains(QChar(0)) && !error.contains(QChar(0xFFFD)), qPrintable(error));
    }

    // rows() must accept the whole 16-bit range, negative numbers included, although lookUp
    // refuses a negative last number.
    void numbersAtTheEdgesOf16BitsAreRead() {
        QCOMPARE(testing::runSql(database_,
                                 QStringLiteral("INSERT INTO Quibbetizer VALUES ('lo', -32768), "
                                                "('hi', 32767)")),
                 QString());
        const std::vector<Row> expected{{QStringLiteral("lo"), -32768},
                                        {QStringLiteral("hi"), 32767}};
        QVERIFY(PictureTable::open(database_).rows() == expected);
    }

    void openingAMissingFileCreatesNothing() {
        const QString missing = dir_.filePath(QStringLiteral("elsewhere/Quibbet!.mdb"));
        const QString error = errorOf([&] { PictureTable::open(missing); });
        QVERIFY2(error.contains(QStringLiteral("does not exist")), qPrintable(error));
        QVERIFY(!QFileInfo::exists(missing));
        // The parent folder is checked too, because making it would also leave a trace.
        QVERIFY(!QFileInfo::exists(QFileInfo(missing).path()));
    }

    // The default argument is a bare file name, so it must find the file init() made once the
    // current directory is dir_.
    void openResolvesTheBareNameAgainstTheCurrentDirectory() {
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        PictureTable::open().replaceAll({QStringLiteral("here.bmp")});
        // The current directory belongs to the whole process, so it is put back before other tests
        // run. The check below then uses the full path.
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(PictureTable::open(database_).rows().at(0).pictures, QStringLiteral("here.bmp"));
    }

    // Each row gives the raw bytes of the file and SQL to run on it afterwards. SQLite treats a
    // file of zero bytes as an empty database, so the rows with no content start from a blank one.
    void badFilesGiveTheirError_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a database")
            << QByteArray("This is a text file, not a database at all.\n").repeated(100)
            << QString() << QStringLiteral("cannot be read as a database");
        QTest::newRow("no table") << QByteArray() << QStringLiteral("CREATE TABLE other (x)")
                                  << QStringLiteral("has no table \"Quibbetizer\"");
        QTest::newRow("no Number field")
            << QByteArray() << QStringLiteral("CREATE TABLE Quibbetizer (Pictures TEXT)")
            << QStringLiteral("has no field \"Number\"");
        QTest::newRow("no Pictures field")
            << QByteArray() << QStringLiteral("CREATE TABLE Quibbetizer (Number INTEGER)")
            << QStringLiteral("has no field \"Pictures\"");
        // The view offers both fields, so checking the field names alone would let it through; the
        // kind of object has to be checked.
        QTest::newRow("a view by the table's name")
            << QByteArray()
            << QStringLiteral("CREATE TABLE rows (Pictures TEXT, Number INTEGER); "
                              "CREATE VIEW Quibbetizer AS SELECT * FROM rows")
            << QStringLiteral("is a view, not a table");
        QTest::newRow("a virtual table by the table's name")
            << QByteArray()
            << QStringLiteral("CREATE VIRTUAL TABLE Quibbetizer USING fts5(Pictures, Number)")
            << QStringLiteral("is a virtual table, not a table");
        // Both fields exist here as well, and only the missing rowid sets this table apart.
        QTest::newRow("a table without rowid")
            << QByteArray()
            << QStringLiteral("CREATE TABLE Quibbetizer (Pictures TEXT PRIMARY KEY, "
                              "Number INTEGER) WITHOUT ROWID")
            << QStringLiteral("is a table without rowid, not a table");
    }
    void badFilesGiveTheirError() {
        QFETCH(QByteArray, content);
        QFETCH(QString, schema);
        QFETCH(QString, message);
        // Removes the table init() made, so that the schema below starts from nothing.
        QVERIFY(QFile::remove(database_));
        QFile file(database_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        if (!schema.isEmpty())
            QCOMPARE(testing::runSql(database_, schema), QString());
        // Taken after the schema has run, so the comparison at the end covers only what open()
        // does to the file.
        const QByteArray before = [&] {
            QFile f(database_);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        const QString error = errorOf([&] { PictureTable::open(database_); });
        QVERIFY2(error.contains(message), qPrintable(error));
        QFile after(database_);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // A refused open must leave the file the same byte for byte.
        QCOMPARE(after.readAll(), before);
    }

    void aLockedDatabaseIsAnErrorAfterWaiting() {
        // Opened before the lock is taken, so the failure comes from replaceAll and not from
        // open().
        PictureTable table = PictureTable::open(database_);
        table.replaceAll({QStringLiteral("/kept.bmp")});
        QString error;
        {
            // The inner block ends the lock before the rows are read below; while it is held, that
            // read would fail too.
            testing::ExclusiveLock lock(database_);
            QVERIFY(lock.isHeld());
            error = errorOf([&] { table.replaceAll({QStringLiteral("/new.bmp")}); });
        }
        QVERIFY2(error.contains(QStringLiteral("locked")), qPrintable(error));
        QVERIFY((table.rows() == std::vector<Row>{{QStringLiteral("/kept.bmp"), 0}}));
    }

    // Held past the wait while opening, it is reported busy, never as a damaged file.
    void aDatabaseLockedWhileOpeningIsBusyNotDamaged() {
        // Here the lock comes first, so open() itself runs into it.
        testing::ExclusiveLock lock(database_);
        QVERIFY(lock.isHeld());
        const QString error = errorOf([&] { PictureTable::open(database_); });
        QVERIFY2(error.contains(QStringLiteral("in use by another program")), qPrintable(error));
        // This is the wording for a file that is not a database, and a user who saw it might throw
        // away a good file.
        QVERIFY2(!error.contains(QStringLiteral("cannot be read")), qPrintable(error));
    }

    void createDatabaseNeverOverwrites() {
        PictureTable::open(database_).replaceAll({QStringLiteral("/saved.bmp")});
        // False means nothing was created; the row count below shows that the saved list is still
        // there.
        QVERIFY(!picture_table::createDatabaseIfMissing(database_));
        QCOMPARE(PictureTable::open(database_).rows().size(), std::size_t(1));
        // Nor does it write through a link that points nowhere yet.
        const QString link = dir_.filePath(QStringLiteral("link.mdb"));
        // An existence check that follows links reports this one as missing, so creation must also
        // refuse a name already taken by a dangling link.
        QVERIFY(QFile::link(dir_.filePath(QStringLiteral("nowhere.mdb")), link));
        QVERIFY(!picture_table::createDatabaseIfMissing(link));
        QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("nowhere.mdb"))));
        // And leaves no scratch file behind.
        const QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
        // The dangling link is not in the list, because Qt lists broken links only when
        // QDir::System is given. The directory serves the whole run, so files left by earlier
        // tests would show here too.
        QVERIFY2(left == QStringList{QStringLiteral("Quibbet!.mdb")}, qPrintable(left.join(',')));
    }
};

// Needs no display, as it starts only a core application. The moc file is included after it
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(PictureTableTest)
#include "picture_table_test.moc"
