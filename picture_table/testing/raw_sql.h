// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct sqlite3;

namespace testing {

// Runs `statement` straight on the database file at `path` (made when missing), for states the
// programs never write. Returns SQLite's error text, or an empty text on success.
QString runSql(const QString& path, const QString& statement);

// Holds the database at `path` exclusively while it lives, as another program might.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString& path);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    bool isHeld() const { return held_; }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

} // namespace testing
