// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "application_identity.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QPixmap>

namespace platform {
namespace {

// Qt's own engine decodes each picture as it is added. This one knows the sizes from the files'
// names and decodes the pictures only when something draws the icon, which a window system
// without icons (or a run that ends before it shows one) never does.
class EmbeddedIconEngine : public QIconEngine {
public:
    explicit EmbeddedIconEngine(const QString& folder) {
        QDirIterator files(folder);
        while (files.hasNext()) {
            const QString file = files.next();
            const int size = QFileInfo(file).baseName().toInt();
            files_.append({file, QSize(size, size)});
        }
    }

    QIconEngine* clone() const override { return new EmbeddedIconEngine(*this); }

    bool isNull() override { return files_.isEmpty(); }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const File& file : files_)
                sizes.append(file.size);
        }
        return sizes;
    }

    // Qt scales for the screen before it asks an engine; the decoded icon must not scale again.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return decoded().pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        decoded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    struct File {
        QString path;
        QSize size;
    };

    const QIcon& decoded() {
        if (decoded_.isNull()) {
            for (const File& file : files_)
                decoded_.addFile(file.path, file.size);
        }
        return decoded_;
    }

    QList<File> files_;
    QIcon decoded_;
};

} // namespace

void identifyApplication() {
    QGuiApplication::setWindowIcon(
        QIcon(new EmbeddedIconEngine(QStringLiteral(":/quibbetizer/icons"))));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryName));
}

} // namespace platform
