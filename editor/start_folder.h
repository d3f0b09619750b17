// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace editor {

// The folder the browsing lists start at: the current directory, or, when that has been deleted,
// the nearest folder above it that still exists.
QString startFolder();

} // namespace editor
