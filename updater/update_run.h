// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace updater {

class Fractions;

// "Quib.bmp", named once in the build, which hands it to quibbetizer-show too.
inline constexpr char kTargetFileName[] = QUIBBETIZER_TARGET_FILE_NAME;

// systemDirectory() and the platform's getSystemDirectoryA keep the names of the Windows calls
// this layout mirrors. Outside Windows the folder they name is the user's data folder,
// $XDG_DATA_HOME/Quibbetizer (~/.local/share/Quibbetizer), where Quib.bmp is written.

// The system directory as the platform reports it (see above), asking again when the first
// buffer is short.
// Throws std::runtime_error when there is none.
QString systemDirectory();

// The fixed file that each run replaces.
QString targetPath();

// Draws one saved picture and copies it over the target; returns the target's path.
// Throws an exception derived from std::runtime_error, leaving the target untouched.
QString updateBackground(Fractions& fractions);

} // namespace updater
