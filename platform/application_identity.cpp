// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "application_identity.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <QResource>

#include <algorithm>
#include <climits>
#include <cstring>

namespace platform {
namespace {

// Qt's own engine decodes each picture as it is added. This one knows the sizes from the files'
// names and reads a picture only when something draws the icon at about its size, which a
// window system without icons (or a run that ends before it shows one) never does. The small
// sizes are embedded as their pixels, the large ones as PNG.
class EmbeddedIconEngine : public QIconEngine {
public:
    // The files of `folder` named by their sizes, those up to `largest` alone.
    EmbeddedIconEngine(const QString& folder, int largest) {
        QDirIterator files(folder);
        while (files.hasNext()) {
            const QString file = files.next();
            const int size = QFileInfo(file).baseName().toInt();
            if (size > 0 && size <= largest)
                files_.append({file, size});
        }
        std::sort(files_.begin(), files_.end(),
                  [](const File& a, const File& b) { return a.size < b.size; });
    }

    QIconEngine* clone() const override { return new EmbeddedIconEngine(*this); }

    bool isNull() override { return files_.isEmpty(); }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const File& file : files_)
                sizes.append(QSize(file.size, file.size));
        }
        return sizes;
    }

    // Qt scales for the screen before it asks an engine; the decoded icon must not scale again.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return decoded(size).pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        decoded(rect.size()).paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    struct File {
        QString path;
        int size;
    };

    // The picture of the smallest size that covers `size`, else the largest, alone in an icon
    // of Qt's (which makes the other modes' looks and scales down).
    QIcon decoded(const QSize& size) {
        if (files_.isEmpty())
            return QIcon();
        const int wanted = std::max(size.width(), size.height());
        auto file = std::find_if(files_.cbegin(), files_.cend(),
                                 [wanted](const File& f) { return f.size >= wanted; });
        if (file == files_.cend())
            --file;
        QIcon& icon = decoded_[file->size];
        if (icon.isNull())
            icon.addPixmap(QPixmap::fromImage(read(*file)));
        return icon;
    }

    static QImage read(const File& file) {
        if (file.path.endsWith(QLatin1String(".argb"))) {
            const QResource pixels(file.path);
            QImage image(file.size, file.size, QImage::Format_ARGB32_Premultiplied);
            if (pixels.isValid() && pixels.compressionAlgorithm() == QResource::NoCompression &&
                pixels.size() == image.sizeInBytes())
                std::memcpy(image.bits(), pixels.data(), std::size_t(image.sizeInBytes()));
            return image;
        }
        // Named as PNG, so that no image plugin is loaded to be asked whether it reads it.
        QImageReader reader(file.path, "png");
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    }

    QList<File> files_;
    QHash<int, QIcon> decoded_;
};

// The sizes a notice's title bar and task bar entry draw.
constexpr int kNoticeIconLargest = 32;

} // namespace

void identifyApplication(Program program) {
    const bool updater = program == Program::Updater;
    QGuiApplication::setWindowIcon(QIcon(new EmbeddedIconEngine(
        QStringLiteral(":/quibbetizer/icons"), updater ? kNoticeIconLargest : INT_MAX)));
    QGuiApplication::setDesktopFileName(
        QString::fromLatin1(updater ? kUpdaterDesktopEntryName : kDesktopEntryName));
}

} // namespace platform
