// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "application_identity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <algorithm>

// Checks the window icon and desktop file name that platform::identifyApplication gives the
// running application. initTestCase sets the identity once, and the tests read it back from
// QGuiApplication, which holds it for the whole process. The updater test switches to the other
// program's identity and therefore sets the default one again at its end. Pictures are not
// compared with stored artwork: coveredPixels counts what is drawn, and more than a quarter of the
// area must be.
class ApplicationIdentityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sizes();
    void pixmap_data();
    void pixmap();
    void paint();
    void desktopFileName();
    void updater();
};

namespace {

// Counts the pixels the icon covers, to tell a drawn icon from an empty picture.
int coveredPixels(const QImage& image) {
    // Gives the pixels an alpha channel whatever the image's own format; an image without one
    // becomes opaque and counts in full.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int covered = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x)
            covered += qAlpha(argb.pixel(x, y)) > 0 ? 1 : 0;
    }
    return covered;
}

} // namespace

void ApplicationIdentityTest::initTestCase() {
    platform::identifyApplication();
}

void ApplicationIdentityTest::sizes() {
    QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
    // The order of availableSizes is not part of the check. Width is enough to sort by, as the
    // expected sizes are squares of different widths.
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    const QList<QSize> expected{{16, 16}, {22, 22}, {24, 24},   {32, 32},
                                {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    QCOMPARE(sizes, expected);
    // No sizes are listed for the disabled mode, though the "disabled" row of pixmap still expects
    // a 32 px picture.
    QVERIFY(QGuiApplication::windowIcon().availableSizes(QIcon::Disabled).isEmpty());
    QVERIFY(!QGuiApplication::windowIcon().isNull());
}

void ApplicationIdentityTest::pixmap_data() {
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("pixels");

    QTest::newRow("16 px") << QSize(16, 16) << 1.0 << int(QIcon::Normal) << QSize(16, 16);
    QTest::newRow("256 px") << QSize(256, 256) << 1.0 << int(QIcon::Normal) << QSize(256, 256);
    // 40 lies between the listed 32 and 48, so the picture has to be made to measure.
    QTest::newRow("between sizes") << QSize(40, 40) << 1.0 << int(QIcon::Normal) << QSize(40, 40);
    // Nothing is enlarged: 512 asked for gives the largest size, 256.
    QTest::newRow("above the largest")
        << QSize(512, 512) << 1.0 << int(QIcon::Normal) << QSize(256, 256);
    QTest::newRow("disabled") << QSize(32, 32) << 1.0 << int(QIcon::Disabled) << QSize(32, 32);
    // 24 units at ratio 2.0 are 48 device pixels, and QPixmap::size() counts device pixels.
    QTest::newRow("twice the pixels")
        << QSize(24, 24) << 2.0 << int(QIcon::Normal) << QSize(48, 48);
}

void ApplicationIdentityTest::pixmap() {
    QFETCH(QSize, asked);
    QFETCH(qreal, ratio);
    QFETCH(int, mode);
    QFETCH(QSize, pixels);

    const QPixmap pixmap = QGuiApplication::windowIcon().pixmap(asked, ratio, QIcon::Mode(mode));
    QCOMPARE(pixmap.size(), pixels);
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    // For the 16 px row, more than 64 of the 256 pixels.
    QVERIFY(coveredPixels(pixmap.toImage()) > pixels.width() * pixels.height() / 4);
}

void ApplicationIdentityTest::paint() {
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QGuiApplication::windowIcon().paint(&painter, image.rect());
    }
    // Centred at the largest square that fits: no wider than the rectangle is high.
    QVERIFY(coveredPixels(image) > 48 * 48 / 4);
    // The 48 px square leaves (64 - 48) / 2 = 8 empty columns on each side: 0 to 7 here, 56 to 63
    // below.
    QCOMPARE(coveredPixels(image.copy(0, 0, 8, 48)), 0);
    QCOMPARE(coveredPixels(image.copy(56, 0, 8, 48)), 0);
}

void ApplicationIdentityTest::desktopFileName() {
    QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(platform::kDesktopEntryName));
}

// The updater's notice names its own entry and carries the small sizes alone, each drawn.
void ApplicationIdentityTest::updater() {
    platform::identifyApplication(platform::Program::Updater);
    QCOMPARE(QGuiApplication::desktopFileName(),
             QString::fromLatin1(platform::kUpdaterDesktopEntryName));
    QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    const QList<QSize> expected{{16, 16}, {22, 22}, {24, 24}, {32, 32}};
    QCOMPARE(sizes, expected);
    for (const QSize& size : expected) {
        const QPixmap pixmap = QGuiApplication::windowIcon().pixmap(size);
        QCOMPARE(pixmap.size(), size);
        QVERIFY(coveredPixels(pixmap.toImage()) > size.width() * size.height() / 4);
    }
    // Asked for more, it gives its largest rather than nothing.
    QCOMPARE(QGuiApplication::windowIcon().pixmap(QSize(64, 64)).size(), QSize(32, 32));
    platform::identifyApplication();
}

QTEST_MAIN(ApplicationIdentityTest)
#include "application_identity_test.moc"
