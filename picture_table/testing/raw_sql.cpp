// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "raw_sql.h"

#include <QFile>

#include <sqlite3.h>

namespace testing {

// Gives tests a second, independent connection to a database file: runSql opens, executes and
// closes in one call, while ExclusiveLock keeps its connection and transaction open until
// destroyed. Neither throws, so callers check the returned text or isHeld().
QString runSql(const QString& path, const QString& statement) {
    sqlite3* db = nullptr;
    QString error;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        char* message = nullptr;
        if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &message) !=
            SQLITE_OK)
            error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return error;
}

ExclusiveLock::ExclusiveLock(const QString& path) {
    // EXCLUSIVE takes the lock at once instead of at the first write; a failure of either call
    // leaves held_ false.
    held_ = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE,
                            nullptr) == SQLITE_OK &&
            sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

ExclusiveLock::~ExclusiveLock() {
    if (held_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
}

} // namespace testing
