// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory_list.h"
#include "editor_fixture.h"
#include "file_list.h"
#include "scripted_message_box.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <memory>

using testing::describe;
using testing::EditorWindow;

namespace {

const QString kDuplicate = describe("Picture Already In The List", "No Add..", 48);
const QString kQuit = describe("Are You Sure You Want To Quit?", "Quiting?", 289);

QString entryFor(const QString& folder, const QString& name) {
    return QDir::toNativeSeparators(folder) + QDir::separator() + name;
}

QWidget* focused() {
    return QApplication::focusWidget();
}

QString nameOf(const QWidget* widget) {
    return widget ? widget->objectName() : QStringLiteral("(none)");
}

// Presses `key` where the focus is, as a user's keyboard does.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focused(), key, modifiers);
}

struct Keyboard {
    testing::WorkFolder folder;
    platform::ScriptedMessageBox box;
    std::unique_ptr<EditorWindow> form;
    bool active = false;

    Keyboard() {
        for (const char* file : {"pics/a.bmp", "pics/b.bmp", "pics/c.bmp"})
            testing::writeBitmap(folder.file(QString::fromLatin1(file)));
        form = std::make_unique<EditorWindow>(
            box, std::vector<platform::Drive>{{folder.path(), QStringLiteral("work")}});
        active = form->showActive();
    }
    QString pics() const { return folder.file("pics"); }
    // Opens the pictures' folder and puts the focus on File1 as Tab would.
    bool toFiles() {
        form->openFolder(pics());
        if (!QTest::qWaitFor([&] { return form->file1()->count() == 3; }))
            return false;
        form->file1()->setFocus(Qt::TabFocusReason);
        return focused() == form->file1();
    }
    // In File1: the first line (Home), `down` lines further down, picked (Space); then Tab, Space.
    void addByKeys(int down) {
        press(Qt::Key_Home);
        for (int i = 0; i < down; ++i)
            press(Qt::Key_Down);
        press(Qt::Key_Space);
        press(Qt::Key_Tab);
        press(Qt::Key_Space);
    }
};

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void addHandsFocusToFiles_data();
    void addHandsFocusToFiles();
    void removeHandsFocusToList();
    void tabOrder();
    void quitShortcutAsks();
    void currentLineShowsItsPicture_data();
    void currentLineShowsItsPicture();
};

void KeyboardTest::addHandsFocusToFiles_data() {
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("into an empty list") << QList<int>{0} << QStringList{"a.bmp"} << QStringList{};
    // The walk highlights the previous last entry and so enables the remove button.
    QTest::newRow("a second and a third")
        << QList<int>{0, 1, 2} << QStringList{"a.bmp", "b.bmp", "c.bmp"} << QStringList{};
    QTest::newRow("a duplicate") << QList<int>{1, 1} << QStringList{"b.bmp"}
                                 << QStringList{kDuplicate};
}

// Each add, done from the keyboard, leaves the focus on the files for the next pick: a Space
// pressed again there never reaches the remove button.
void KeyboardTest::addHandsFocusToFiles() {
    QFETCH(QList<int>, lines);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, boxes);
    Keyboard k;
    QVERIFY(k.active);
    QVERIFY(k.toFiles());
    for (int line : lines) {
        k.addByKeys(line);
        QCOMPARE(nameOf(focused()), QStringLiteral("File1"));
        QVERIFY(!k.form->command1()->isEnabled());
        press(Qt::Key_Space);
    }
    QStringList expected;
    for (const QString& name : entries)
        expected << entryFor(k.pics(), name);
    QCOMPARE(k.form->texts(), expected);
    QCOMPARE(describe(k.box.shown), boxes);
}

// The remove button, turning itself off, leaves the focus on the list it took the entry from.
void KeyboardTest::removeHandsFocusToList() {
    Keyboard k;
    QVERIFY(k.active);
    k.form->fill({"/p/one.bmp", "/p/two.bmp", "/p/three.bmp"});
    k.form->list1()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    QCOMPARE(k.form->selectedRow(), 1);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(nameOf(focused()), QStringLiteral("Command2"));
    press(Qt::Key_Space);
    QCOMPARE(k.form->texts(), (QStringList{"/p/one.bmp", "/p/three.bmp"}));
    QCOMPARE(nameOf(focused()), QStringLiteral("List1"));
    QVERIFY(!k.form->command2()->isEnabled());
    QCOMPARE(k.form->selectedRow(), -1);
}

void KeyboardTest::tabOrder() {
    Keyboard k;
    QVERIFY(k.active);
    k.form->fill({"/p/one.bmp"});
    // Both buttons on, so that Tab stops on them.
    QVERIFY(k.toFiles());
    press(Qt::Key_Space);
    k.form->list1()->setCurrentRow(0);
    QVERIFY(k.form->command1()->isEnabled());
    QVERIFY(k.form->command2()->isEnabled());

    k.form->findChild<QComboBox*>(QStringLiteral("Drive1"))->setFocus(Qt::TabFocusReason);
    QStringList forward{nameOf(focused())};
    for (int i = 0; i < 6; ++i) {
        press(Qt::Key_Tab);
        forward << nameOf(focused());
    }
    QCOMPARE(forward,
             (QStringList{"Drive1", "Dir1", "File1", "Command1", "Command2", "List1", "Drive1"}));
    QStringList backward;
    for (int i = 0; i < 6; ++i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        backward << nameOf(focused());
    }
    QCOMPARE(backward, (QStringList{"List1", "Command2", "Command1", "File1", "Dir1", "Drive1"}));
    QVERIFY(k.box.shown.isEmpty());
}

// The desktop's Quit keys ask the quit question, as File, Exit does.
void KeyboardTest::quitShortcutAsks() {
    const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    if (quit.isEmpty())
        QSKIP("This platform has no Quit keys");
    Keyboard k;
    QVERIFY(k.active);
    k.form->fill({"/p/one.bmp"});
    QCOMPARE(k.form->findChild<QAction*>(QStringLiteral("Exit"))->shortcuts(), quit);
    k.box.answer({platform::id::Cancel});
    const QKeyCombination keys = quit.first()[0];
    QTest::keyClick(k.form.get(), keys.key(), keys.keyboardModifiers());
    QCOMPARE(describe(k.box.shown), QStringList{kQuit});
    QVERIFY(k.form->isVisible());
    QCOMPARE(k.form->texts(), QStringList{"/p/one.bmp"});
}

void KeyboardTest::currentLineShowsItsPicture_data() {
    QTest::addColumn<QString>("list");
    QTest::newRow("File1") << "File1";
    QTest::newRow("List1") << "List1";
}

// Without a mouse the preview comes to the current line after a pause, as to a resting pointer.
void KeyboardTest::currentLineShowsItsPicture() {
    QFETCH(QString, list);
    Keyboard k;
    QVERIFY(k.active);
    QImage wide(300, 40, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    QVERIFY(wide.save(k.folder.file("pics/b.bmp"), "BMP"));
    QVERIFY(k.toFiles());
    QToolTip::hideText();
    if (list == QLatin1String("File1")) {
        press(Qt::Key_Home);
        press(Qt::Key_Down);
    } else {
        k.form->fill({entryFor(k.pics(), "a.bmp"), entryFor(k.pics(), "b.bmp")});
        k.form->list1()->setCurrentRow(1, QItemSelectionModel::NoUpdate);
        press(Qt::Key_Tab); // Command1 is off, and so is Command2
        QCOMPARE(nameOf(focused()), list);
    }
    QTRY_VERIFY2(QToolTip::text().contains(QStringLiteral("300 × 40 pixels")),
                 qPrintable(QToolTip::text()));
    QVERIFY(QToolTip::isVisible());
}

QTEST_MAIN(KeyboardTest)
#include "editor_keyboard_test.moc"
