#include "picture_table.h"

#include "sqlite_statement.h"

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
const QByteArray kInsertSql = QByteArray("INSERT INTO \"") + kTableName + "\" (\"" +
                              kPicturesField + "\", \"" + kNumberField + "\") VALUES (?1, ?2)";
const QByteArray kLastNumberSql = QByteArray("SELECT \"") + kNumberField + "\" FROM \"" +
                                  kTableName + "\" ORDER BY rowid DESC LIMIT 1";
const QByteArray kFindSql = QByteArray("SELECT \"") + kPicturesField + "\" FROM \"" + kTableName +
                            "\" WHERE \"" + kNumberField + "\" = ?1 ORDER BY rowid LIMIT 1";
const QByteArray kAllRowsSql = QByteArray("SELECT \"") + kPicturesField + "\", \"" + kNumberField +
                               "\" FROM \"" + kTableName + "\" ORDER BY rowid";

std::int16_t readNumber(const Statement& statement, int column) {
    if (statement.columnType(column) != SQLITE_INTEGER)
        throw Error(
            QStringLiteral("A row of the table \"%1\" holds a %2 that is not a whole number.")
                .arg(QLatin1String(kTableName), QLatin1String(kNumberField)));
    const std::int64_t value = statement.columnInt(column);
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        throw Error(QStringLiteral("A row of the table \"%1\" holds the %2 %3, outside the range "
                                   "-32768 to 32767.")
                        .arg(QLatin1String(kTableName), QLatin1String(kNumberField))
                        .arg(value));
    return static_cast<std::int16_t>(value);
}

void checkSchema(sqlite3* db, const QString& path) {
    QStringList names;
    try {
        Statement columns(db, "SELECT name FROM pragma_table_info(?1)");
        columns.bind(1, QString::fromLatin1(kTableName));
        while (columns.step())
            names << columns.columnText(0);
    } catch (const Error& error) {
        // A sound database that another program holds too long is busy, not damaged.
        const int code = sqlite3_errcode(db);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw Error(QStringLiteral("The database \"%1\" is in use by another program: %2")
                            .arg(path, error.description()));
        throw Error(QStringLiteral("\"%1\" cannot be read as a database: %2")
                        .arg(path, error.description()));
    }
    if (names.isEmpty())
        throw Error(QStringLiteral("The database \"%1\" has no table \"%2\".")
                        .arg(path, QLatin1String(kTableName)));
    for (const char* field : {kPicturesField, kNumberField}) {
        if (!names.contains(QLatin1String(field)))
            throw Error(QStringLiteral("The table \"%1\" has no field \"%2\".")
                            .arg(QLatin1String(kTableName), QLatin1String(field)));
    }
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
};

PictureTable::PictureTable(sqlite3* db)
    : connection_(std::make_unique<Connection>(Connection{DatabaseHandle(db)})) {}

PictureTable::PictureTable(PictureTable&&) noexcept = default;
PictureTable& PictureTable::operator=(PictureTable&&) noexcept = default;
PictureTable::~PictureTable() = default;

PictureTable PictureTable::open(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString path = info.absoluteFilePath();
    if (!info.exists())
        throw Error(QStringLiteral("The database \"%1\" does not exist.").arg(path));
    if (!info.isFile())
        throw Error(QStringLiteral("The database \"%1\" is not a file.").arg(path));

    DatabaseHandle db;
    try {
        db = openExisting(fileName);
    } catch (const Error& error) {
        throw Error(QStringLiteral("The database \"%1\" cannot be opened: %2")
                        .arg(path, error.description()));
    }
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    checkSchema(db.get(), path);
    return PictureTable(db.release());
}

void PictureTable::replaceAll(const QStringList& entries) {
    if (entries.size() > kMaxEntries)
        throw Error(
            QStringLiteral("A list of %1 entries is longer than the %2 the table can number.")
                .arg(entries.size())
                .arg(kMaxEntries));
    sqlite3* db = connection_->handle.get();
    // IMMEDIATE takes the write lock up front, so a concurrent reader sees the old rows or the new.
    Transaction transaction(db, "BEGIN IMMEDIATE");
    execute(db, kDeleteAllSql.constData());
    Statement insert(db, kInsertSql.constData());
    for (int i = 0; i < entries.size(); ++i) {
        insert.bind(1, entries.at(i));
        insert.bind(2, std::int64_t(i));
        insert.step();
        insert.reset();
    }
    transaction.commit();
}

QString PictureTable::lookUp(const DrawNumber& draw) {
    sqlite3* db = connection_->handle.get();
    Transaction transaction(db, "BEGIN");
    Statement last(db, kLastNumberSql.constData());
    if (!last.step())
        throw Error(QStringLiteral("The table \"%1\" is empty: there is no picture to choose.")
                        .arg(QLatin1String(kTableName)));
    const std::int16_t lastNumber = readNumber(last, 0);
    const std::int16_t number = draw(lastNumber);

    Statement find(db, kFindSql.constData());
    find.bind(1, std::int64_t(number));
    if (!find.step())
        throw Error(QStringLiteral("No row of the table \"%1\" has the %2 %3.")
                        .arg(QLatin1String(kTableName), QLatin1String(kNumberField))
                        .arg(number));
    if (find.columnType(0) == SQLITE_NULL)
        throw Error(QStringLiteral("The row numbered %1 holds no picture path.").arg(number));
    const QString picture = find.columnText(0);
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
        throw Error(QStringLiteral("Cannot create the folder \"%1\".").arg(info.absolutePath()));

    // Built beside the target and moved into place without replacing, so a database that
    // appears meanwhile is never overwritten and a half-made one is never seen.
    QTemporaryFile scratch(info.absolutePath() + QStringLiteral("/.Quibbet-new-XXXXXX"));
    if (!scratch.open())
        throw Error(QStringLiteral("Cannot create a database in \"%1\": %2")
                        .arg(info.absolutePath(), scratch.errorString()));
    scratch.close();
    execute(openExisting(scratch.fileName()).get(), kCreateTableSql.constData());
    if (!QFile::rename(scratch.fileName(), fileName)) {
        if (QFileInfo::exists(fileName))
            return false;
        throw Error(
            QStringLiteral("Cannot create the database \"%1\".").arg(info.absoluteFilePath()));
    }
    scratch.setAutoRemove(false);
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

} // namespace picture_table
