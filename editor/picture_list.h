// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QListWidget;

namespace editor {

// The entry for `fileName` in `folder`, joined as they are: at a root, whose path already ends
// in the separator, the separator comes twice, and that form is what the list holds.
QString candidatePath(const QString& folder, const QString& fileName);

// The position of the first entry whose text equals `text` exactly, or -1.
int findEntry(const QListWidget& list, const QString& text);

// The entries' texts in list order.
QStringList entries(const QListWidget& list);

} // namespace editor
