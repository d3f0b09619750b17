// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_list.h"

#include <QDir>
#include <QListWidget>

namespace editor {

// Builds an entry's text and looks entries up by a linear scan that compares the whole text with
// letter case, so two spellings of one path are two entries and the lowest matching row wins.
QString candidatePath(const QString& folder, const QString& fileName) {
    return folder + QDir::separator() + fileName;
}

int findEntry(const QListWidget& list, const QString& text) {
    const int count = list.count();
    for (int i = 0; i < count; ++i) {
        if (list.item(i)->text() == text)
            return i;
    }
    return -1;
}

QStringList entries(const QListWidget& list) {
    QStringList texts;
    texts.reserve(list.count());
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

} // namespace editor
