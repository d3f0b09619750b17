// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace editor {

// What a preview shows of one file: a small copy of the picture and its size in pixels, or why
// the file cannot be read as a bitmap.
struct Thumbnail {
    QImage image;
    QSize pixels;
    QString problem;
};

inline constexpr int kThumbnailSide = 128;

// Reads the bitmap at `path` and shrinks it to fit kThumbnailSide, keeping its proportions.
// Safe to call off the GUI thread.
Thumbnail makeThumbnail(const QString& path);

// The tooltip's rich text for `thumbnail`.
QString tooltipText(const Thumbnail& thumbnail);

} // namespace editor
