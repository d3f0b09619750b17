// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace updater {

class Fractions;

inline constexpr char kTargetFileName[] = "Quib.bmp";

// The system directory as the platform reports it, asking again when the first buffer is short.
// Throws std::runtime_error when there is none.
QString systemDirectory();

// The fixed file that each run replaces.
QString targetPath();

// Draws one saved picture and copies it over the target; returns the target's path.
// Throws an exception derived from std::runtime_error, leaving the target untouched.
QString updateBackground(Fractions& fractions);

} // namespace updater
