// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <cstdint>
#include <memory>

namespace picture_table {

// Owns one prepared statement; every failure becomes an Error carrying SQLite's own words.
class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QString& text);
    // Binds the UTF-8 text in place, without a copy: it must stay as it is until reset().
    void bindInPlace(int index, const QByteArray& utf8);
    void bind(int index, std::int64_t value);
    // Returns true while a row is available.
    bool step();
    // Makes the statement ready to run again; the values bound stay bound.
    void reset();

    int columnType(int column) const;
    std::int64_t columnInt(int column) const;
    QString columnText(int column) const;
    // The column's text exactly as stored, not decoded.
    QByteArray columnBytes(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, CloseDatabase>;

// Opens an existing database file for reading and writing; never creates one.
DatabaseHandle openExisting(const QString& fileName);

// Runs SQL that returns no rows.
void execute(sqlite3* db, const char* sql);

// The connection's last error as a sentence.
QString lastError(sqlite3* db);

} // namespace picture_table
