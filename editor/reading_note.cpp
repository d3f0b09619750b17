// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading_note.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QPainter>

namespace editor {
namespace {

// The note keeps this far from the list's left and right edges.
constexpr int kMargin = 4;

} // namespace

QString readingText() {
    return QCoreApplication::translate("editor", "Reading the folder…");
}

void paintReadingNote(QAbstractItemView& view, int row) {
    QWidget* viewport = view.viewport();
    const QAbstractItemModel* model = view.model();
    QRect room = viewport->rect();
    if (row > 0 && model && row <= model->rowCount()) {
        const QRect above = view.visualRect(model->index(row - 1, 0));
        room.setTop(above.bottom() + 1);
        room.setLeft(above.left());
    }
    if (room.top() >= viewport->height())
        return;
    // Wrapped at its words within the list's width: a narrow list, a long language or a large
    // font would otherwise cut it off mid-word at the right edge.
    room.adjust(kMargin, 1, -kMargin, 0);
    QPainter painter(viewport);
    painter.setPen(view.palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, readingText());
}

} // namespace editor
