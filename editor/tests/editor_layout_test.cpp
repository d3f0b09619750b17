// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_fixture.h"
#include "scripted_message_box.h"
#include "twips.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// Checks the editor window as it stands right after opening: its frame, size and place, the
// position and caption of its controls, its menu, the names a screen reader hears, and its empty
// starting state. Each test builds its own Window, which shows a new form over a temporary folder,
// a scripted message box and one drive, so no state passes between tests. Expected positions are
// written in twips and converted by platform::twipsRect for that same form before they are
// compared with pixels. controls() and accessibleNames() run once for each row their _data
// functions add.
struct Window {
    testing::WorkFolder folder;
    platform::ScriptedMessageBox box;
    // Declared last so that it is destroyed first, while the box it was given and the folder its
    // drive points to still exist.
    std::unique_ptr<testing::EditorWindow> form;
    Window() {
        form = std::make_unique<testing::EditorWindow>(
            box, std::vector<platform::Drive>{{folder.path(), QStringLiteral("work")}});
        form->show();
    }
};

// The name a screen reader gives a control: its label's, where one points at it (Qt names a
// drop-down list by its value on some platforms), else its own.
QString spokenName(QAccessibleInterface* accessible) {
    // Each relation is a pair whose first part is the related object's interface, here the
    // label's.
    const auto labels = accessible->relations(QAccessible::Label);
    return labels.isEmpty() ? accessible->text(QAccessible::Name)
                            : labels.first().first->text(QAccessible::Name);
}

} // namespace

// QTest runs the private slots as tests. A slot ending in _data is not a test itself but supplies
// the rows for the slot whose name it extends, so the two must be renamed together.
class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void window();
    void controls_data();
    void controls();
    void captions();
    void menu();
    void accessibleNames_data();
    void accessibleNames();
    void everyStopHasAName();
    void stateAtLoad();
};

void LayoutTest::window() {
    Window w;
    QCOMPARE(w.form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(w.form->windowTitle(), QStringLiteral("Quibbetizer! v1.0 32bit NT"));
    const Qt::WindowFlags flags = w.form->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(w.form->palette().color(QPalette::Window), QColor(192, 192, 192));

    // The twips layout is the whole area under the menu bar, and the window cannot be resized.
    QWidget* area = w.form->centralWidget();
    // A twip is 1/1440 inch, so at 96 pixels per inch 15 twips make a pixel and this area comes to
    // 604 by 138 pixels.
    QCOMPARE(area->size(), platform::twipsRect(*w.form, 0, 0, 9060, 2070).size());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a bar 22 pixels high at
    // y = 0 has bottom 21, and the area starts at 22.
    QCOMPARE(area->y(), w.form->menuBar()->geometry().bottom() + 1);
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(w.form->minimumSize(), w.form->maximumSize());
    QCOMPARE(w.form->size(), w.form->minimumSize());
    // The two heights must add up exactly, which leaves no room for a status bar or a margin.
    QCOMPARE(w.form->height(), w.form->menuBar()->height() + area->height());
    // The window's outer top-left, its frame included, stands at its place on the screen.
    QCOMPARE(w.form->frameGeometry().topLeft(),
             platform::twipsRect(*w.form, 1245, 2580, 0, 0).topLeft());
}

// The rectangles are x, y, width and height in twips, measured from the top left of the area under
// the menu bar. List1, for example, ends at 5280 + 3615 = 8895, inside the area's width of 9060.
void LayoutTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("Drive1") << "Drive1"
                            << "QComboBox" << QRect(120, 120, 1815, 315);
    QTest::newRow("Dir1") << "Dir1"
                          << "editor::DirectoryList" << QRect(120, 480, 1815, 1380);
    QTest::newRow("Label1") << "Label1"
                            << "QLabel" << QRect(2040, 120, 1575, 255);
    QTest::newRow("File1") << "File1"
                           << "editor::FileList" << QRect(2040, 480, 1575, 1395);
    QTest::newRow("Data1") << "Data1"
                           << "QLabel" << QRect(3840, 120, 1215, 270);
    QTest::newRow("Command1") << "Command1"
                              << "QPushButton" << QRect(3840, 480, 1215, 495);
    QTest::newRow("Command2") << "Command2"
                              << "QPushButton" << QRect(3840, 1080, 1215, 495);
    QTest::newRow("List1") << "List1"
                           << "QListWidget" << QRect(5280, 120, 3615, 1785);
}

void LayoutTest::controls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, twips);
    Window w;
    // Searches for any kind of widget, so a second one with the same name is caught even if its
    // class differs.
    const QList<QWidget*> found = w.form->findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QWidget* control = found.first();
    // className() gives the object's own class with its namespace; a base class name would not
    // match.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->parentWidget(), w.form->centralWidget());
    // geometry() is relative to the parent, which the check above fixed as the central widget, so
    // the menu bar's height plays no part.
    QCOMPARE(control->geometry(),
             platform::twipsRect(*w.form, twips.x(), twips.y(), twips.width(), twips.height()));
    // Holds only because Window has shown the form; the children of a hidden window are not
    // visible.
    QVERIFY(control->isVisible());
}

void LayoutTest::captions() {
    Window w;
    auto* label = w.form->findChild<QLabel*>("Label1");
    QCOMPARE(label->text(), QStringLiteral("Pattern: *.bmp"));
    QCOMPARE(label->frameShape(), QFrame::Box);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QCOMPARE(w.form->findChild<QLabel*>("Data1")->text(), QStringLiteral("Data1"));
    QCOMPARE(w.form->command1()->text(), QStringLiteral("======>"));
    QCOMPARE(w.form->command2()->text(), QStringLiteral("<======"));
}

void LayoutTest::menu() {
    Window w;
    const QList<QAction*> bar = w.form->menuBar()->actions();
    QCOMPARE(bar.size(), 1);
    QMenu* file = bar.first()->menu();
    // menu() is null for an action that opens no submenu, so this must pass before `file` is used.
    QVERIFY(file);
    QCOMPARE(file->objectName(), QStringLiteral("File"));
    QCOMPARE(file->title(), QStringLiteral("&File"));

    const QList<QAction*> items = file->actions();
    QStringList names;
    for (QAction* item : items)
        names << item->objectName();
    // Besides the order, this fixes the number of items; a mismatch ends the test here, so the
    // at() calls below stay in range.
    QCOMPARE(names, (QStringList{"About", "Save", "FileDivider", "Exit"}));
    QCOMPARE(items.at(0)->text(), QStringLiteral("&About"));
    QCOMPARE(items.at(1)->text(), QStringLiteral("&Save"));
    QCOMPARE(items.at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(items.at(2)->isSeparator());
    // A separator is a line and nothing else.
    QCOMPARE(items.at(2)->text(), QString());
    QCOMPARE(items.at(3)->text(), QStringLiteral("E&xit"));
    // Whatever the desktop's Quit keys are, and nothing else.
    QCOMPARE(items.at(3)->shortcuts(), QKeySequence::keyBindings(QKeySequence::Quit));
}

// An empty description is an expectation too: the control must then offer none.
void LayoutTest::accessibleNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("Drive1") << "Drive1"
                            << "Drive"
                            << "";
    QTest::newRow("Dir1") << "Dir1"
                          << "Folders"
                          << "Press Enter to open the selected folder";
    QTest::newRow("File1") << "File1"
                           << "Bitmaps in the folder"
                           << "";
    // The button's visible caption is "======>", which says nothing when read aloud, so the word
    // has to come from its accessible name.
    QTest::newRow("Command1") << "Command1"
                              << "Add"
                              << "Add the selected bitmap to the list";
    QTest::newRow("Command2") << "Command2"
                              << "Remove"
                              << "Remove the selected entry from the list";
    QTest::newRow("List1") << "List1"
                           << "Pictures to show"
                           << "Save stores these pictures in this order";
}

void LayoutTest::accessibleNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    Window w;
    QWidget* widget = w.form->findChild<QWidget*>(control);
    // Each pointer is verified before use, so a missing control fails its row instead of crashing
    // the whole run.
    QVERIFY(widget);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(spokenName(accessible), name);
    QCOMPARE(accessible->text(QAccessible::Description), description);
}

// Every control the keyboard stops on, every drop-down's open list, and every menu entry, is
// named in words, not in arrows.
void LayoutTest::everyStopHasAName() {
    Window w;
    // Asks for two letters side by side: "Add" passes, while "======>" has none and is recorded.
    const QRegularExpression letters(QStringLiteral("[A-Za-z]{2}"));
    // Offenders are gathered and reported together at the end, so one run shows them all.
    QStringList unnamed;
    const auto check = [&](QWidget* widget) {
        const QString name = spokenName(QAccessible::queryAccessibleInterface(widget));
        if (!name.contains(letters))
            unnamed << QStringLiteral("%1 %2 \"%3\"")
                           .arg(QString::fromLatin1(widget->metaObject()->className()),
                                widget->objectName(), name);
    };
    // The window's own stops; a drop-down's list lives in a popup of its own (Qt 6.8 makes it
    // with the drop-down), reached only by opening it.
    for (QWidget* widget : w.form->findChildren<QWidget*>()) {
        // Skips widgets that take no focus, and those whose top-level window is a popup rather
        // than the form.
        if (widget->focusPolicy() != Qt::NoFocus && widget->window() == w.form.get())
            check(widget);
    }
    for (QComboBox* box : w.form->findChildren<QComboBox*>()) {
        // The list is opened first so that it is checked in the state in which a user meets it.
        box->showPopup();
        QVERIFY(box->view()->isVisible());
        check(box->view());
        box->hidePopup();
    }
    for (QAction* action : w.form->findChildren<QAction*>()) {
        // The mnemonic mark is taken out first because it can part two letters: "O&K" would fail
        // where "OK" passes. text() returns a copy, so the action keeps its mark.
        if (!action->isSeparator() && !action->text().remove(QLatin1Char('&')).contains(letters))
            unnamed << action->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

void LayoutTest::stateAtLoad() {
    Window w;
    // The cast gives both sides the same type, which QCOMPARE needs.
    QCOMPARE(w.form->entryCount(), std::int16_t(0));
    QCOMPARE(w.form->hasEntries(), false);
    QCOMPARE(w.form->list1()->count(), 0);
    // Nothing is picked in File1 or selected in List1 yet, so neither button has anything to work
    // on.
    QVERIFY(!w.form->command1()->isEnabled());
    QVERIFY(!w.form->command2()->isEnabled());
    // Opening the window must not raise a message box by itself.
    QVERIFY(w.box.shown.isEmpty());
}

// Supplies main() with the application object that widgets need. The .moc file is included after
// it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(LayoutTest)
#include "editor_layout_test.moc"
