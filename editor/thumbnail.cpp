// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnail.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

namespace editor {

// Turns a bitmap file into a small image with its original size, and that result into tooltip
// HTML. The size is read first and decides whether decoding is tried at all. Each field of the
// Thumbnail is shown if it is filled, so a bitmap whose header reads but whose pixels fail gives
// both its size and the problem.
Thumbnail makeThumbnail(const QString& path) {
    Thumbnail thumbnail;
    if (!QFileInfo(path).isFile()) {
        thumbnail.problem = QCoreApplication::translate("editor", "The file cannot be found.");
        return thumbnail;
    }
    // Only the bitmap reader: a file of another format under a .bmp name is not a bitmap.
    QImageReader reader(path, "bmp");
    // With detection on, Qt could fall back to another format's reader despite the name given.
    reader.setAutoDetectImageFormat(false);
    thumbnail.pixels = reader.size();
    if (!thumbnail.pixels.isValid()) {
        thumbnail.problem =
            QCoreApplication::translate("editor", "This file cannot be read as a bitmap.");
        return thumbnail;
    }
    const QSize shown =
        thumbnail.pixels.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio);
    // The fit also enlarges, 20 by 10 to 128 by 64, so it is applied only where it shrinks.
    if (shown.width() < thumbnail.pixels.width())
        reader.setScaledSize(shown);
    if (!reader.read(&thumbnail.image))
        thumbnail.problem = QCoreApplication::translate("editor", "This bitmap cannot be shown: %1")
                                .arg(reader.errorString());
    return thumbnail;
}

QString tooltipText(const Thumbnail& thumbnail) {
    QString text;
    if (!thumbnail.image.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        thumbnail.image.save(&buffer, "PNG");
        text += QStringLiteral("<img src=\"data:image/png;base64,%1\"><br>")
                    .arg(QString::fromLatin1(png.toBase64()));
    }
    if (thumbnail.pixels.isValid())
        text += QCoreApplication::translate("editor", "%1 × %2 pixels")
                    .arg(thumbnail.pixels.width())
                    .arg(thumbnail.pixels.height());
    if (!thumbnail.problem.isEmpty()) {
        // The break is needed only after a size line.
        if (thumbnail.pixels.isValid())
            text += QStringLiteral("<br>");
        // The problem can hold the reader's own error text, so it is escaped.
        text += thumbnail.problem.toHtmlEscaped();
    }
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(text);
}

} // namespace editor
