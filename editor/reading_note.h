// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QAbstractItemView;

namespace editor {

// What the folder and file lists show while their folder is being read.
QString readingText();

// Draws readingText(), greyed, from line `row` of `view`'s viewport down, wrapped to its width:
// from a line the list does not hold (yet), such as the one below its last.
void paintReadingNote(QAbstractItemView& view, int row);

} // namespace editor
