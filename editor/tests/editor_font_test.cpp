// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue.h"
#include "directory_list.h"
#include "editor_fixture.h"
#include "file_list.h"
#include "reading_note.h"
#include "scripted_message_box.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>

#include <memory>

// Whatever the desktop's font, in English and in German, every caption of the editor window fits
// its control, and the note a list shows while its folder is read is not cut at the list's edge.
// Offscreen the desktop's font is stood in for by the application's; on a real X server with Qt's
// GTK theme (desktop_font_test.sh) it is the desktop's own, named in QUIBBETIZER_DESKTOP_FONT as
// "Family Size", and the test first checks that the theme really gave it.

namespace {

QString plain(QString text) {
    return text.remove(QLatin1Char('&'));
}

struct Fault {
    QStringList all;
    // Records a fault unless `text` in `font` fits `room`.
    void check(const QString& what, const QString& text, const QFont& font, const QRect& room,
               int indent = 0) {
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(text) + indent;
        if (width > room.width() || metrics.height() > room.height())
            all << QStringLiteral("%1 \"%2\" needs %3 x %4 pixels, has %5 x %6")
                       .arg(what, text)
                       .arg(width)
                       .arg(metrics.height())
                       .arg(room.width())
                       .arg(room.height());
    }
};

// A list of `list`'s size, font and look that shows only the reading note.
class NoteView : public QListView {
public:
    explicit NoteView(QAbstractItemView& list)
        : QListView(list.parentWidget()) {
        setGeometry(list.geometry());
        setFont(list.font());
        setFrameStyle(list.frameWidth() > 0 ? QFrame::StyledPanel | QFrame::Sunken
                                            : QFrame::NoFrame);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QListView::paintEvent(event);
        editor::paintReadingNote(*this, 0);
    }
};

// Records a fault when the reading note, as `list` would show it, runs into the list's right
// edge, where it would be cut, or shows nothing.
void checkReadingNote(Fault& fault, QAbstractItemView& list) {
    NoteView view(list);
    view.show();
    const QImage shown = view.viewport()->grab().toImage();
    const QRgb background = shown.pixel(shown.width() - 1, shown.height() - 1);
    int right = -1;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != background)
                right = std::max(right, x);
        }
    }
    const qreal ratio = shown.devicePixelRatio();
    if (right < 0 || right >= shown.width() - int(2 * ratio))
        fault.all << QStringLiteral("%1's reading note \"%2\" %3 in %4 pixels")
                         .arg(list.objectName(), editor::readingText(),
                              right < 0 ? QStringLiteral("is not shown")
                                        : QStringLiteral("runs to the edge"))
                         .arg(view.viewport()->width());
}

QStringList cutCaptions(testing::EditorWindow& form) {
    Fault fault;
    for (const char* name : {"Label1", "Data1"}) {
        auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
        const int indent = label->indent() > 0 ? label->indent() : 0;
        fault.check(label->objectName(), label->text(), label->font(), label->contentsRect(),
                    indent);
    }
    for (QPushButton* button : {form.command1(), form.command2()}) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        fault.check(button->objectName(), button->text(), button->font(), room);
    }
    auto* drive = form.findChild<QComboBox*>(QStringLiteral("Drive1"));
    QStyleOptionComboBox option;
    option.initFrom(drive);
    option.editable = drive->isEditable();
    option.currentText = drive->currentText();
    const QRect field = drive->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, drive);
    fault.check(drive->objectName(), drive->currentText(), drive->font(), field);
    checkReadingNote(fault, *form.dir1());
    checkReadingNote(fault, *form.file1());

    QMenuBar* bar = form.menuBar();
    for (QAction* title : bar->actions()) {
        fault.check(QStringLiteral("the menu bar's"), plain(title->text()), bar->font(),
                    bar->actionGeometry(title));
        QMenu* menu = title->menu();
        menu->ensurePolished();
        menu->adjustSize();
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator())
                fault.check(menu->objectName() + QStringLiteral(" menu's"), plain(item->text()),
                            menu->font(), menu->actionGeometry(item));
        }
    }
    return fault.all;
}

} // namespace

class FontTest : public QObject {
    Q_OBJECT

private slots:
    void captionsFit_data();
    void captionsFit();
};

void FontTest::captionsFit_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("desktops");
    QTest::addColumn<QString>("language");
    const QStringList desktop =
        qEnvironmentVariable("QUIBBETIZER_DESKTOP_FONT").split(QLatin1Char(' '));
    if (desktop.size() >= 2) {
        const QString family = desktop.mid(0, desktop.size() - 1).join(QLatin1Char(' '));
        for (const char* language : {"", "de"})
            QTest::addRow("the desktop's font, %s", *language ? language : "English")
                << family << desktop.last().toInt() << true << QString::fromLatin1(language);
        return;
    }
    for (const char* language : {"", "de"}) {
        for (int points : {9, 11, 13, 16})
            QTest::addRow("DejaVu Sans %d pt, %s", points, *language ? language : "English")
                << "DejaVu Sans" << points << false << QString::fromLatin1(language);
    }
}

void FontTest::captionsFit() {
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(bool, desktops);
    QFETCH(QString, language);
    const testing::Catalogue catalogue(language);
    QVERIFY(catalogue.isLoaded(language));
    const QFont before = QApplication::font();
    if (desktops) {
        // Else the theme was not loaded, and the test would prove nothing.
        QCOMPARE(QApplication::font().family(), family);
        QCOMPARE(QApplication::font().pointSizeF(), qreal(points));
    } else {
        QFont font(family);
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    {
        testing::WorkFolder folder;
        platform::ScriptedMessageBox box;
        testing::EditorWindow form(
            box, std::vector<platform::Drive>{{folder.path(), QStringLiteral("/")}});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QStringList cut = cutCaptions(form);
        QApplication::setFont(before);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }
}

QTEST_MAIN(FontTest)
#include "editor_font_test.moc"
