// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace picture_table {

// "Quibbet!.mdb", named once in the build, which hands it to the launchers too.
inline constexpr char kDatabaseFileName[] = QUIBBETIZER_DATABASE_FILE_NAME;
inline constexpr char kTableName[] = "Quibbetizer";
inline constexpr char kPicturesField[] = "Pictures";
inline constexpr char kNumberField[] = "Number";

// The largest list the table can number: positions are 16-bit signed.
inline constexpr int kMaxEntries = 32767;

class Error : public std::runtime_error {
public:
    explicit Error(const QString& description);
    QString description() const { return QString::fromUtf8(what()); }
};

struct Row {
    QString pictures;
    std::int16_t number = 0;
    bool operator==(const Row& other) const {
        return pictures == other.pictures && number == other.number;
    }
};

// Chooses the entry number to look up, given the last row's number L.
using DrawNumber = std::function<std::int16_t(std::int16_t last)>;

// One open connection to the picture table. Opening never creates the database file.
class PictureTable {
public:
    // Opens the table in the database at `fileName`, resolved against the current directory.
    static PictureTable open(const QString& fileName = QString::fromLatin1(kDatabaseFileName));

    PictureTable(PictureTable&&) noexcept;
    PictureTable& operator=(PictureTable&&) noexcept;
    ~PictureTable();

    // Replaces every row with `entries`, numbered 0..L in list order, in one transaction:
    // on any failure the table keeps exactly what it held, and the error names the database.
    void replaceAll(const QStringList& entries);

    // Reads the last row's number L, asks `draw` for n, and returns the picture of the first row
    // numbered n. Both reads see one consistent state of the table.
    QString lookUp(const DrawNumber& draw);

    // All rows in the order they were added.
    std::vector<Row> rows();

private:
    PictureTable(sqlite3* db, const QString& path);
    void write(const QStringList& entries);
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

// Creates an empty database with the table at `fileName` unless a file is already there.
// Returns true when it created one.
bool createDatabaseIfMissing(const QString& fileName);

} // namespace picture_table
