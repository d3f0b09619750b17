// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "generation.h"

#include "picture_table.h"

#include <cstdio>

namespace faults {

// Builds lists of numbered picture names and saves one to a database, as the work of a child
// process that a test can kill part way. saveGeneration checks its arguments, opens the table,
// prints "ready", replaces the list with the one from generationList and prints "saved".
QStringList generationList(const QString& prefix, int count, int modulus) {
    QStringList entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries << prefix + QString::number(modulus > 0 ? i % modulus : i) + QStringLiteral(".bmp");
    return entries;
}

int saveGeneration(const QStringList& arguments) {
    bool countOk = false;
    bool modulusOk = true;
    const int count = arguments.size() > 3 ? arguments.at(3).toInt(&countOk) : 0;
    // Left out, the modulus is 0 and the numbers count up; with 3 they run 0, 1, 2, 0, 1.
    const int modulus = arguments.size() > 4 ? arguments.at(4).toInt(&modulusOk) : 0;
    if (arguments.size() < 4 || arguments.size() > 5 || !countOk || !modulusOk) {
        std::fprintf(stderr, "usage: fault_save_driver DATABASE PREFIX COUNT [MODULUS]\n");
        return 2;
    }
    try {
        const QStringList entries = generationList(arguments.at(2), count, modulus);
        picture_table::PictureTable table = picture_table::PictureTable::open(arguments.at(1));
        // The kill moments are measured from here, so they fall inside the save itself.
        std::printf("ready\n");
        // Output to a pipe is buffered, so without the flush the parent would see "ready" too
        // late.
        std::fflush(stdout);
        table.replaceAll(entries);
        std::printf("saved\n");
        std::fflush(stdout);
        return 0;
    } catch (const picture_table::Error& error) {
        std::fprintf(stderr, "fault_save_driver: %s\n", error.what());
        return 1;
    }
}

} // namespace faults
