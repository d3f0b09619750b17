// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqlite_statement.h"

#include "picture_table.h"

#include <QFile>

namespace picture_table {

// Wraps SQLite's C interface so that failures surface as Error exceptions and handles are released
// by destructors. A connection comes from openExisting, and a Statement prepared on it is bound,
// stepped row by row and read through the column methods; reset() rewinds it for another run.
// Statement keeps the raw connection pointer without owning it, because it fetches error text from
// there.
QString lastError(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

Statement::Statement(sqlite3* db, const char* sql)
    : db_(db) {
    // A constructor that throws gets no destructor call; nothing leaks, since SQLite leaves the
    // statement null when preparing fails.
    if (sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr) != SQLITE_OK)
        throw Error(lastError(db_));
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

void Statement::bind(int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text now, as utf8 is gone once bind returns.
    if (sqlite3_bind_text(statement_, index, utf8.constData(), int(utf8.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        throw Error(lastError(db_));
}

void Statement::bindInPlace(int index, const QByteArray& utf8) {
    if (sqlite3_bind_text(statement_, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC) !=
        SQLITE_OK)
        throw Error(lastError(db_));
}

void Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK)
        throw Error(lastError(db_));
}

bool Statement::step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw Error(lastError(db_));
}

void Statement::reset() {
    // The result is ignored: it only repeats the failure of the last step, which step() has
    // already thrown.
    sqlite3_reset(statement_);
}

int Statement::columnType(int column) const {
    return sqlite3_column_type(statement_, column);
}

std::int64_t Statement::columnInt(int column) const {
    return sqlite3_column_int64(statement_, column);
}

QString Statement::columnText(int column) const {
    // The text is fetched before its length, because fetching may convert the value and change its
    // byte count.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement_, column));
}

QByteArray Statement::columnBytes(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QByteArray(text, sqlite3_column_bytes(statement_, column));
}

DatabaseHandle openExisting(const QString& fileName) {
#ifdef _WIN32
    const QByteArray name = fileName.toUtf8();
#else
    const QByteArray name = QFile::encodeName(fileName);
#endif
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // Takes ownership before the check, since a failed open usually still yields a handle that
    // must be closed.
    DatabaseHandle db(raw);
    if (rc != SQLITE_OK)
        throw Error(db ? lastError(db.get()) : QString::fromUtf8(sqlite3_errstr(rc)));
    return db;
}

void execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied before sqlite3_free, which must itself run before the throw.
        const QString description = message ? QString::fromUtf8(message) : lastError(db);
        sqlite3_free(message);
        throw Error(description);
    }
}

} // namespace picture_table
