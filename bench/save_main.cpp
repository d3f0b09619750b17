// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's Save as a process of its own: replaces the table in "Quibbet!.mdb" in the
// current directory with a list of COUNT entries (32767 unless given) through the table module,
// then exits, so it is timed as a whole, like the sqlite3 tool. The entries are bench_editor's
// (run.sh compares the tables they leave).
// Usage: bench_save [COUNT]
#include "picture_table.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : picture_table::kMaxEntries;
    QStringList entries;
    entries.reserve(count);
    // snprintf, not QString::arg, which would take a third of the time the Save takes.
    for (int i = 0; i < count; ++i) {
        char path[64];
        const int length = std::snprintf(
            path, sizeof path, "/home/tamsin/Pictures/Album %03d/Picture %05d.bmp", i / 100, i);
        entries << QString::fromLatin1(path, length);
    }
    try {
        picture_table::PictureTable::open().replaceAll(entries);
    } catch (const picture_table::Error& error) {
        std::fprintf(stderr, "bench_save: %s\n", error.what());
        return 1;
    }
    return 0;
}
