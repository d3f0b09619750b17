// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace faults {

// The list that one save writes: entry i is `prefix` + (i, or i % modulus when modulus > 0)
// + ".bmp", so every entry tells which save it came from.
QStringList generationList(const QString& prefix, int count, int modulus = 0);

// The save driver's work: arguments DATABASE PREFIX COUNT [MODULUS]. Opens the table, prints
// "ready", replaces the list as the editor's Save does, prints "saved". Returns the exit status.
int saveGeneration(const QStringList& arguments);

} // namespace faults
