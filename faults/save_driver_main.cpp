// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Saves one generated list into a picture table, the way the editor's Save does.
#include "generation.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return faults::saveGeneration(app.arguments());
}
