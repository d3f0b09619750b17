// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_fixture.h"
#include "file_list.h"
#include "picture_preview.h"
#include "thumbnail.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "test_files.h"

// Tests the path from a bitmap file to the tooltip shown for it. The first tests call
// makeThumbnail and tooltipText directly on files written to the temporary folder that the tests
// share; the later ones send tooltip events to a list, or to the editor's own lists, and read the
// application-wide QToolTip. Thumbnails can arrive after the event has returned, so those checks
// poll with QTRY_VERIFY. The folder outlives each test, so a new test needs a file name of its own
// or must clear the old file first.
class PicturePreviewTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    // The format is named, so the content is a bitmap whatever the suffix says. A failed write
    // ends the whole run through qFatal, because QVERIFY cannot be used in a function that returns
    // a value.
    static QString bitmapAt(const QString& path, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(10, 120, 200));
        if (!image.save(path, "BMP"))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QString bitmap(const QString& name, QSize size) { return bitmapAt(dir_.filePath(name), size); }

    // Stands in for a resting mouse. The line is scrolled into view first, as its rectangle could
    // otherwise lie outside the viewport; sendEvent returns only after the event was handled, so
    // callers can check at once what the handler did directly.
    static void hover(QAbstractItemView& list, int row) {
        const QModelIndex line = list.model()->index(row, 0);
        list.scrollTo(line);
        const QPoint at = list.visualRect(line).center();
        QHelpEvent event(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &event);
    }

private slots:
    void thumbnails_data() {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSize>("shown");
        // The longer side becomes 128 and the other follows: 640 to 128 is a fifth, so 320 becomes
        // 64.
        QTest::newRow("wide") << QSize(640, 320) << QSize(128, 64);
        QTest::newRow("tall") << QSize(100, 400) << QSize(32, 128);
        // Fitting 20 by 10 into the square would give 128 by 64; the picture has to keep its own
        // size instead.
        QTest::newRow("small, not blown up") << QSize(20, 10) << QSize(20, 10);
    }
    void thumbnails() {
        QFETCH(QSize, pixels);
        QFETCH(QSize, shown);
        const editor::Thumbnail thumbnail = editor::makeThumbnail(bitmap("p.bmp", pixels));
        QVERIFY2(thumbnail.problem.isEmpty(), qPrintable(thumbnail.problem));
        QCOMPARE(thumbnail.pixels, pixels);
        QCOMPARE(thumbnail.image.size(), shown);
        const QString text = editor::tooltipText(thumbnail);
        // The text gives the size of the file's picture, such as 640 × 320, and not that of the
        // shrunk copy.
        QVERIFY(text.contains(
            QStringLiteral("%1 × %2 pixels").arg(pixels.width()).arg(pixels.height())));
        QVERIFY(text.contains(QStringLiteral("data:image/png;base64,")));
    }

    void filesThatAreNoBitmapSaySo_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("text") << "text"
                              << "cannot be read as a bitmap";
        QTest::newRow("empty") << "empty"
                               << "cannot be read as a bitmap";
        QTest::newRow("a PNG named .bmp") << "png"
                                          << "cannot be read as a bitmap";
        QTest::newRow("missing") << "missing"
                                 << "cannot be found";
    }
    void filesThatAreNoBitmapSaySo() {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        const QString path = dir_.filePath(QStringLiteral("not <a> picture.bmp"));
        // The rows share one path, so the file of the row before has to go. The "missing" row
        // matches no branch below and relies on this alone.
        QFile::remove(path);
        if (kind == QLatin1String("text"))
            QVERIFY(testing::writeFile(path, QByteArray("hello, not a picture\n").repeated(50)));
        if (kind == QLatin1String("empty"))
            QVERIFY(testing::writeFile(path, QByteArray()));
        if (kind == QLatin1String("png")) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(path, "PNG"));
        }
        const editor::Thumbnail thumbnail = editor::makeThumbnail(path);
        QVERIFY(thumbnail.image.isNull());
        QVERIFY2(thumbnail.problem.contains(problem), qPrintable(thumbnail.problem));
        const QString text = editor::tooltipText(thumbnail);
        // The problem is looked for in its escaped form, since the tooltip is rich text.
        QVERIFY(text.contains(thumbnail.problem.toHtmlEscaped()));
        QVERIFY(!text.contains(QStringLiteral("<img")));
    }

    // A header that claims far more pixels than the file holds is refused, not allocated.
    void aBitmapClaimingHugeSizeIsRefused() {
        // Starts from a valid 4 by 4 bitmap, so that only the two sizes in the header are wrong.
        const QString path = bitmap("huge.bmp", QSize(4, 4));
        QFile file(path);
        // ReadWrite keeps the rest of the file; opening it with WriteOnly would empty it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Writes the lowest byte first, as bitmap headers store numbers: 40000 is 0x9C40 and
        // becomes 40 9C 00 00.
        const auto put32 = [&](qint64 at, quint32 value) {
            file.seek(at);
            const char bytes[4] = {char(value), char(value >> 8), char(value >> 16),
                                   char(value >> 24)};
            file.write(bytes, 4);
        };
        put32(18, 40000); // width
        put32(22, 30000); // height
        // Closing flushes the changed header before makeThumbnail reads the file by its path.
        file.close();
        const editor::Thumbnail thumbnail = editor::makeThumbnail(path);
        QVERIFY(thumbnail.image.isNull());
        // This is the text for a header without a usable size, so the refusal comes before any
        // pixels are decoded.
        QVERIFY2(thumbnail.problem.contains(QStringLiteral("cannot be read as a bitmap")),
                 qPrintable(thumbnail.problem));
    }

    // Hovering shows a note at once; the thumbnail follows when made, and comes from the store
    // on the next hover.
    void hoveringShowsTheThumbnail() {
        QListWidget list;
        list.addItems({bitmap("a.bmp", QSize(300, 200)), bitmap("b.bmp", QSize(50, 60))});
        auto* preview = new editor::PicturePreview(
            &list, [](const QModelIndex& index) { return index.data().toString(); });
        QSignalSpy made(preview, &editor::PicturePreview::thumbnailMade);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        hover(list, 0);
        // Checked without waiting: the note must be up by the time the event returns.
        QCOMPARE(QToolTip::text(), editor::PicturePreview::loadingText());
        QTRY_VERIFY(QToolTip::text().contains(QStringLiteral("300 × 200 pixels")));
        QCOMPARE(made.size(), 1);

        hover(list, 1);
        QTRY_VERIFY(QToolTip::text().contains(QStringLiteral("50 × 60 pixels")));
        hover(list, 0);
        // A plain QVERIFY, unlike the polling above: a stored thumbnail must show within the event
        // itself. The count stays at 2, one for each file.
        QVERIFY(QToolTip::text().contains(QStringLiteral("300 × 200 pixels")));
        QCOMPARE(made.size(), 2);

        // A changed file gets a new thumbnail.
        QImage bigger(600, 90, QImage::Format_RGB32);
        bigger.fill(Qt::green);
        // Lets some time pass, so that the rewritten file can get a later modification time than
        // the first.
        QTest::qWait(20);
        QVERIFY(bigger.save(list.item(0)->text(), "BMP"));
        hover(list, 0);
        QTRY_VERIFY(QToolTip::text().contains(QStringLiteral("600 × 90 pixels")));
    }

    // In the editor, a file in File1 and an entry in List1 both preview the picture they name.
    void theEditorPreviewsFilesAndEntries() {
        testing::WorkFolder folder;
        QVERIFY(folder.isValid());
        const QString pics = folder.file(QStringLiteral("pics"));
        QVERIFY(QDir().mkpath(pics));
        bitmapAt(pics + QStringLiteral("/wide.bmp"), QSize(320, 80));
        platform::ScriptedMessageBox box;
        testing::EditorWindow form(
            box, std::vector<platform::Drive>{{folder.path(), QStringLiteral("work")}});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.add(pics, QStringLiteral("wide.bmp")));
        QCOMPARE(form.list1()->count(), 1);

        const QModelIndex file = testing::fileItem(*form.file1(), QStringLiteral("wide.bmp"));
        QVERIFY(file.isValid());
        hover(*form.file1(), file.row());
        QTRY_VERIFY(QToolTip::text().contains(QStringLiteral("320 × 80 pixels")));
        // Both lines name the same picture, so a tooltip left from the first hover would satisfy
        // the next check too.
        QToolTip::hideText();
        hover(*form.list1(), 0);
        QTRY_VERIFY(QToolTip::text().contains(QStringLiteral("320 × 80 pixels")));
        QVERIFY(box.shown.isEmpty());
    }

    void hoveringBesideTheLinesHidesTheTooltip() {
        QListWidget list;
        list.addItem(bitmap("c.bmp", QSize(10, 10)));
        new editor::PicturePreview(
            &list, [](const QModelIndex& index) { return index.data().toString(); });
        // Tall enough to leave room below the single line; the point at y 280 lies in that room.
        list.resize(200, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        hover(list, 0);
        QVERIFY(QToolTip::isVisible());
        const QPoint empty(10, 280);
        QHelpEvent event(QEvent::ToolTip, empty, list.viewport()->mapToGlobal(empty));
        QApplication::sendEvent(list.viewport(), &event);
        // Polls because Qt hides a tooltip after a short delay.
        QTRY_VERIFY(!QToolTip::isVisible());
    }
};

// Widgets and tooltips need a QApplication, which the GUI-less main would not create.
QTEST_MAIN(PicturePreviewTest)
#include "picture_preview_test.moc"
