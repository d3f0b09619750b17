// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_table.h"

#include "sqlite_statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <limits>

namespace picture_table {
namespace {

// A locked database is waited on this long before the lock is an error.
constexpr int kBusyTimeoutMs = 5000;

const QByteArray kCreateTableSql = QByteArray("CREATE TABLE \"") + kTableName + "\" (\"" +
                                   kPicturesField + "\" TEXT NOT NULL, \"" + kNumberField +
                                   "\" INTEGER NOT NULL)";
const QByteArray kDeleteAllSql = QByteArray("DELETE FROM \"") + kTableName + "\"";
// Rows are inserted this many to a statement: each statement's own work (starting, ending,
// resetting) is then spent once for them all, which a row alone would spend by itself.
constexpr int kRowsPerInsert = 100;

// An INSERT of `rows` rows, each given as a picture and its number.
QByteArray insertSql(int rows) {
    QByteArray sql = QByteArray("INSERT INTO \"") + kTableName + "\" (\"" + kPicturesField +
                     "\", \"" + kNumberField + "\") VALUES (?, ?)";
    for (int row = 1; row < rows; ++row)
        sql += ", (?, ?)";
    return sql;
}

const QByteArray kLastNumberSql = QByteArray("SELECT \"") + kNumberField + "\" FROM \"" +
                                  kTableName + "\" ORDER BY rowid DESC LIMIT 1";
const QByteArray kFindSql = QByteArray("SELECT \"") + kPicturesField + "\" FROM \"" + kTableName +
                            "\" WHERE \"" + kNumberField + "\" = ?1 ORDER BY rowid LIMIT 1";
// The row at position ?1 of a table as a Save leaves it, where rowids follow on from the first
// one: found by its rowid, without reading the rows before it.
const QByteArray kAtPositionSql =
    QByteArray("SELECT \"") + kPicturesField + "\", \"" + kNumberField + "\" FROM \"" + kTableName +
    "\" WHERE rowid = (SELECT min(rowid) FROM \"" + kTableName + "\") + ?1";
const QByteArray kAllRowsSql = QByteArray("SELECT \"") + kPicturesField + "\", \"" + kNumberField +
                               "\" FROM \"" + kTableName + "\" ORDER BY rowid";

std::int16_t readNumber(const Statement& statement, int column) {
    if (statement.columnType(column) != SQLITE_INTEGER)
        throw Error(
            QCoreApplication::translate(
                "picture_table", "A row of the table \"%1\" holds a %2 that is not a whole number.")
                .arg(QLatin1String(kTableName), QLatin1String(kNumberField)));
    const std::int64_t value = statement.columnInt(column);
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        throw Error(QCoreApplication::translate(
                        "picture_table",
                        "A row of the table \"%1\" holds the %2 %3, outside the range "
                        "-32768 to 32767.")
                        .arg(QLatin1String(kTableName), QLatin1String(kNumberField))
                        .arg(value));
    return static_cast<std::int16_t>(value);
}

// How a kind of schema object other than a plain table is named in an error.
QString kindOf(const QString& type) {
    if (type == QLatin1String("view"))
        return QCoreApplication::translate("picture_table", "a view");
    if (type == QLatin1String("virtual"))
        return QCoreApplication::translate("picture_table", "a virtual table");
    if (type == QLatin1String("without rowid"))
        return QCoreApplication::translate("picture_table", "a table without rowid");
    return QCoreApplication::translate("picture_table", "a %1 table").arg(type);
}

void checkSchema(sqlite3* db, const QString& path) {
    QStringList names;
    QString type;
    try {
        // A table without rowid is told apart as a kind of its own: it has no insertion order.
        Statement kind(db, "SELECT CASE WHEN wr THEN 'without rowid' ELSE type END "
                           "FROM pragma_table_list(?1) WHERE schema = 'main'");
        kind.bind(1, QString::fromLatin1(kTableName));
        if (kind.step())
            type = kind.columnText(0);
        Statement columns(db, "SELECT name FROM pragma_table_info(?1)");
        columns.bind(1, QString::fromLatin1(kTableName));
        while (columns.step())
            names << columns.columnText(0);
    } catch (const Error& error) {
        // A sound database that another program holds too long is busy, not damaged.
        const int code = sqlite3_errcode(db);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw Error(QCoreApplication::translate(
                            "picture_table", "The database \"%1\" is in use by another program: %2")
                            .arg(path, error.description()));
        throw Error(
            QCoreApplication::translate("picture_table", "\"%1\" cannot be read as a database: %2")
                .arg(path, error.description()));
    }
    if (names.isEmpty())
        throw Error(
            QCoreApplication::translate("picture_table", "The database \"%1\" has no table \"%2\".")
                .arg(path, QLatin1String(kTableName)));
    // Only a plain table keeps its rows in the order they were added, which the look-up needs.
    if (type != QLatin1String("table"))
        throw Error(QCoreApplication::translate("picture_table",
                                                "\"%1\" in the database \"%2\" is %3, not a table.")
                        .arg(QLatin1String(kTableName), path, kindOf(type)));
    for (const char* field : {kPicturesField, kNumberField}) {
        if (!names.contains(QLatin1String(field)))
            throw Error(QCoreApplication::translate("picture_table",
                                                    "The table \"%1\" has no field \"%2\".")
                            .arg(QLatin1String(kTableName), QLatin1String(field)));
    }
}

// The stored bytes as text, each byte that is not part of a valid UTF-8 character, and each NUL,
// written as \xHH, so that a message shows the whole value.
QString escaped(const QByteArray& bytes) {
    QString text;
    for (qsizetype i = 0; i < bytes.size();) {
        qsizetype length = 0;
        for (qsizetype n = 1; n <= 4 && i + n <= bytes.size() && bytes.at(i) != '\0'; ++n) {
            const QByteArray candidate = bytes.mid(i, n);
            const QString character = QString::fromUtf8(candidate);
            if (character.toUtf8() == candidate) {
                text += character;
                length = n;
                break;
            }
        }
        if (length == 0) {
            text += QStringLiteral("\\x%1").arg(uchar(bytes.at(i)), 2, 16, QLatin1Char('0'));
            length = 1;
        }
        i += length;
    }
    return text;
}

// The picture path as stored, refused when it is not exactly the file name it stands for: text
// that is not valid UTF-8 would be decoded into the name of another file, and a name is cut at
// a NUL.
QString picturePath(const QByteArray& stored, std::int16_t number) {
    if (stored.contains('\0'))
        throw Error(QCoreApplication::translate(
                        "picture_table",
                        "The picture path \"%1\" in the row numbered %2 holds a NUL "
                        "character, which no file name can hold.")
                        .arg(escaped(stored))
                        .arg(number));
    const QString path = QString::fromUtf8(stored);
    if (path.toUtf8() != stored)
        throw Error(QCoreApplication::translate(
                        "picture_table",
                        "The picture path \"%1\" in the row numbered %2 is not valid "
                        "UTF-8 text, so the file it names is not known for certain.")
                        .arg(escaped(stored))
                        .arg(number));
    return path;
}

// Ends the transaction it began: committed on request, rolled back otherwise.
class Transaction {
public:
    Transaction(sqlite3* db, const char* beginSql)
        : db_(db) {
        execute(db_, beginSql);
    }
    ~Transaction() {
        if (open_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        execute(db_, "COMMIT");
        open_ = false;
    }

private:
    sqlite3* db_;
    bool open_ = true;
};

} // namespace

Error::Error(const QString& description)
    : std::runtime_error(description.toStdString()) {}

struct PictureTable::Connection {
    DatabaseHandle handle;
    // The database's absolute path, for the errors.
    QString path;
};

PictureTable::PictureTable(sqlite3* db, const QString& path)
    : connection_(std::make_unique<Connection>(Connection{DatabaseHandle(db), path})) {}

PictureTable::PictureTable(PictureTable&&) noexcept = default;
PictureTable& PictureTable::operator=(PictureTable&&) noexcept = default;
PictureTable::~PictureTable() = default;

PictureTable PictureTable::open(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString path = info.absoluteFilePath();
    if (!info.exists())
        throw Error(
            QCoreApplication::translate("picture_table", "The database \"%1\" does not exist.")
                .arg(path));
    if (!info.isFile())
        throw Error(
            QCoreApplication::translate("picture_table", "The database \"%1\" is not a file.")
                .arg(path));

    DatabaseHandle db;
    try {
        db = openExisting(fileName);
    } catch (const Error& error) {
        throw Error(
            QCoreApplication::translate("picture_table", "The database \"%1\" cannot be opened: %2")
                .arg(path, error.description()));
    }
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    checkSchema(db.get(), path);
    return PictureTable(db.release(), path);
}

void PictureTable::replaceAll(const QStringList& entries) {
    if (entries.size() > kMaxEntries)
        throw Error(
            QCoreApplication::translate(
                "picture_table", "A list of %1 entries is longer than the %2 the table can number.")
                .arg(entries.size())
                .arg(kMaxEntries));
    try {
        write(entries);
    } catch (const Error& error) {
        // SQLite's own words say what failed, not that the list was lost, nor where.
        throw Error(QCoreApplication::translate("picture_table",
                                                "The list was not saved in the database \"%1\": %2")
                        .arg(connection_->path, error.description()));
    }
}

void PictureTable::write(const QStringList& entries) {
    sqlite3* db = connection_->handle.get();
    // IMMEDIATE takes the write lock up front, so a concurrent reader sees the old rows or the new.
    Transaction transaction(db, "BEGIN IMMEDIATE");
    execute(db, kDeleteAllSql.constData());
    // Inserts entries [first, first + rows) with one run of `insert`. The pictures' UTF-8 is
    // bound where it lies, kept until the next run has bound its own.
    std::vector<QByteArray> pictures(kRowsPerInsert);
    const auto insertRows = [&](Statement& insert, int first, int rows) {
        for (int row = 0; row < rows; ++row) {
            QByteArray picture = entries.at(first + row).toUtf8();
            insert.bindInPlace(2 * row + 1, picture);
            pictures[row].swap(picture);
            insert.bind(2 * row + 2, std::int64_t(first + row));
        }
        insert.step();
        insert.reset();
    };
    const int whole = int(entries.size()) / kRowsPerInsert * kRowsPerInsert;
    if (whole > 0) {
        Statement insert(db, insertSql(kRowsPerInsert).constData());
        for (int first = 0; first < whole; first += kRowsPerInsert)
            insertRows(insert, first, kRowsPerInsert);
    }
    if (whole < entries.size()) {
        Statement insert(db, insertSql(int(entries.size()) - whole).constData());
        insertRows(insert, whole, int(entries.size()) - whole);
    }
    transaction.commit();
}

QString PictureTable::lookUp(const DrawNumber& draw) {
    sqlite3* db = connection_->handle.get();
    Transaction transaction(db, "BEGIN");
    Statement last(db, kLastNumberSql.constData());
    if (!last.step())
        throw Error(
            QCoreApplication::translate("picture_table",
                                        "The table \"%1\" is empty: there is no picture to choose.")
                .arg(QLatin1String(kTableName)));
    const std::int16_t lastNumber = readNumber(last, 0);
    if (lastNumber < 0)
        throw Error(QCoreApplication::translate(
                        "picture_table",
                        "The last row of the table \"%1\" has the %2 %3: entries are "
                        "numbered from 0, so there is no picture to choose.")
                        .arg(QLatin1String(kTableName), QLatin1String(kNumberField))
                        .arg(lastNumber));
    const std::int16_t number = draw(lastNumber);

    // A Save numbers the rows by their position, so the row at the drawn position is the one
    // wanted when it carries the number; only a table written otherwise is searched row by row.
    Statement atPosition(db, kAtPositionSql.constData());
    atPosition.bind(1, std::int64_t(number));
    if (atPosition.step() && atPosition.columnType(1) == SQLITE_INTEGER &&
        atPosition.columnInt(1) == number && atPosition.columnType(0) != SQLITE_NULL) {
        const QString picture = picturePath(atPosition.columnBytes(0), number);
        transaction.commit();
        return picture;
    }

    Statement find(db, kFindSql.constData());
    find.bind(1, std::int64_t(number));
    if (!find.step())
        throw Error(QCoreApplication::translate("picture_table",
                                                "No row of the table \"%1\" has the %2 %3.")
                        .arg(QLatin1String(kTableName), QLatin1String(kNumberField))
                        .arg(number));
    if (find.columnType(0) == SQLITE_NULL)
        throw Error(QCoreApplication::translate("picture_table",
                                                "The row numbered %1 holds no picture path.")
                        .arg(number));
    const QString picture = picturePath(find.columnBytes(0), number);
    transaction.commit();
    return picture;
}

std::vector<Row> PictureTable::rows() {
    sqlite3* db = connection_->handle.get();
    Statement all(db, kAllRowsSql.constData());
    std::vector<Row> result;
    while (all.step())
        result.push_back(Row{all.columnText(0), readNumber(all, 1)});
    return result;
}

bool createDatabaseIfMissing(const QString& fileName) {
    const QFileInfo info(fileName);
    if (info.exists() || info.isSymLink())
        return false;
    if (!QDir().mkpath(info.absolutePath()))
        throw Error(QCoreApplication::translate("picture_table", "Cannot create the folder \"%1\".")
                        .arg(info.absolutePath()));

    // Built beside the target and moved into place without replacing, so a database that
    // appears meanwhile is never overwritten and a half-made one is never seen.
    QTemporaryFile scratch(info.absolutePath() + QStringLiteral("/.Quibbet-new-XXXXXX"));
    if (!scratch.open())
        throw Error(
            QCoreApplication::translate("picture_table", "Cannot create a database in \"%1\": %2")
                .arg(info.absolutePath(), scratch.errorString()));
    scratch.close();
    execute(openExisting(scratch.fileName()).get(), kCreateTableSql.constData());
    if (!QFile::rename(scratch.fileName(), fileName)) {
        if (QFileInfo::exists(fileName))
            return false;
        throw Error(
            QCoreApplication::translate("picture_table", "Cannot create the database \"%1\".")
                .arg(info.absoluteFilePath()));
    }
    scratch.setAutoRemove(false);
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

} // namespace picture_table
