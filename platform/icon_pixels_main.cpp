// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: writes a PNG's pixels as they lie in memory in a QImage of format
// ARGB32_Premultiplied, so that a window icon of that size needs no decoding at run time.
// Usage: icon_pixels IN.png OUT.argb SIZE
#include <QFile>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_pixels IN.png OUT.argb SIZE\n");
        return 2;
    }
    const int size = QByteArray(argv[3]).toInt();
    const QImage image = QImage(QFile::decodeName(argv[1]), "png")
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.width() != size || image.height() != size) {
        std::fprintf(stderr, "icon_pixels: %s is no PNG of %d x %d pixels\n", argv[1], size, size);
        return 1;
    }
    QSaveFile out(QFile::decodeName(argv[2]));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) !=
            image.sizeInBytes() ||
        !out.commit()) {
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
