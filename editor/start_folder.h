// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace editor {

// Where the browsing lists start.
struct StartFolder {
    // The current directory; when that has been deleted, the nearest folder above it that still
    // exists; when its name is not valid text, the nearest folder above it with a name that is.
    QString path;
    // Whether `path` is above the current directory because the latter's name could not be
    // told exactly (and a folder of a near name might have been listed instead).
    bool nameInexact = false;
};

StartFolder startFolder();

} // namespace editor
