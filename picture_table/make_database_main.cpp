// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Creates an empty picture database at the given path, leaving an existing file alone.
#include "picture_table.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: make_picture_database PATH\n");
        return 2;
    }
    try {
        const bool created = picture_table::createDatabaseIfMissing(arguments.at(1));
        std::printf("%s %s\n", created ? "created" : "kept", qPrintable(arguments.at(1)));
        return 0;
    } catch (const picture_table::Error& error) {
        std::fprintf(stderr, "make_picture_database: %s\n", error.what());
        return 1;
    }
}
