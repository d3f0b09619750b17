// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QWidget>

namespace platform {

inline constexpr int kTwipsPerInch = 1440;

// Converts a length in twips to device-independent pixels at `dpi` logical dots per inch.
inline int twipsToPixels(int twips, int dpi) {
    const long long scaled = static_cast<long long>(twips) * dpi;
    return static_cast<int>((scaled + (scaled >= 0 ? kTwipsPerInch / 2 : -kTwipsPerInch / 2)) /
                            kTwipsPerInch);
}

// A rectangle given in twips as left, top, width, height, in `widget`'s logical pixels.
inline QRect twipsRect(const QWidget& widget, int left, int top, int width, int height) {
    const int dx = widget.logicalDpiX();
    const int dy = widget.logicalDpiY();
    return QRect(twipsToPixels(left, dx), twipsToPixels(top, dy), twipsToPixels(width, dx),
                 twipsToPixels(height, dy));
}

} // namespace platform
