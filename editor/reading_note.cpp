// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading_note.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QPainter>

namespace editor {

QString readingText() {
    return QCoreApplication::translate("editor", "Reading the folder…");
}

void paintReadingNote(QAbstractItemView& view, int row) {
    QWidget* viewport = view.viewport();
    const QAbstractItemModel* model = view.model();
    const int height = view.fontMetrics().height() + 2;
    QRect line(0, 0, viewport->width(), height);
    if (row > 0 && model && row <= model->rowCount()) {
        const QRect above = view.visualRect(model->index(row - 1, 0));
        line.moveTop(above.bottom() + 1);
        line.setLeft(above.left());
    }
    if (line.top() >= viewport->height())
        return;
    QPainter painter(viewport);
    painter.setPen(view.palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(line.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, readingText());
}

} // namespace editor
