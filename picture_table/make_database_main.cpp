// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Creates an empty picture database at the given path, leaving an existing file alone.
#include "picture_table.h"
#include "utf8_locale.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    platform::useUtf8CharacterType();
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_picture_database PATH\n");
        return 2;
    }
    // Taken as bytes: Qt's arguments turn a name that is not UTF-8 into a twin with U+FFFD in
    // it, and the programs, which hold paths as text, could never name the file it names.
    const QByteArray bytes(argv[1]);
    const QString path = QFile::decodeName(bytes);
    if (QFile::encodeName(path) != bytes) {
        std::fprintf(stderr, "make_picture_database: The path \"%s\" is not valid UTF-8.\n",
                     qPrintable(path));
        return 1;
    }
    try {
        const bool created = picture_table::createDatabaseIfMissing(path);
        std::printf("%s %s\n", created ? "created" : "kept", qPrintable(path));
        return 0;
    } catch (const picture_table::Error& error) {
        std::fprintf(stderr, "make_picture_database: %s\n", error.what());
        return 1;
    }
}
