// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_fixture.h"
#include "form2.h"
#include "quibbet.h"
#include "scripted_message_box.h"
#include "twips.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using testing::describe;
using testing::EditorWindow;

namespace {

// Compared as a one-element list with describe(box.shown), so a check covers both the content of
// the question and that it came exactly once.
const QString kQuit = describe("Are You Sure You Want To Quit?", "Quiting?", 289);
// Upper bound on a loop that nothing ends, so a program that fails to quit gives a failed test and
// not a hung one.
constexpr int kLoopTimeoutMs = 20000;
// Has to differ from 0, the exit code the tests expect of a normal end, or a timeout would pass
// for success.
constexpr int kLoopTimedOut = 99;

// topLevelWidgets() also returns hidden windows, so visibility is checked here.
QList<QWidget*> visibleWindows() {
    QList<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            shown << widget;
    }
    return shown;
}

QStringList visibleWindowNames() {
    QStringList names;
    for (QWidget* widget : visibleWindows())
        names << widget->objectName();
    // topLevelWidgets() promises no order. Sorting makes the joined names comparable, so two
    // windows give "Form1,Form2" and not sometimes "Form2,Form1".
    names.sort();
    return names;
}

// Finds the windows by type, so a test can still check the object name itself. A Form2 that exists
// but is hidden is not counted.
QList<editor::Form2*> aboutWindows() {
    QList<editor::Form2*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* about = qobject_cast<editor::Form2*>(widget); about && about->isVisible())
            found << about;
    }
    return found;
}

// Runs the event loop as the program does, with `steps` as the first event. Returns the loop's
// exit code, or kLoopTimedOut when nothing ended it.
int runLoop(const std::function<void()>& steps) {
    // A local, so it is destroyed when exec() returns and cannot fire into the loop of a later
    // test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kLoopTimedOut); });
    guard.start(kLoopTimeoutMs);
    // Queued rather than called here: exit() has no effect before exec() has started, so steps
    // that end the program must run inside the loop.
    QTimer::singleShot(0, steps);
    return QApplication::exec();
}

// Setup shared by the tests that need an editor window. The form works with the box and the
// folder, so it is declared after them and therefore destroyed before them.
struct Quitting {
    testing::WorkFolder folder;
    platform::ScriptedMessageBox box;
    std::unique_ptr<EditorWindow> form;
    // One string for each box shown, taken while the box is up, since the windows may be gone once
    // it is answered. With the About window open an entry reads "Form1,Form2".
    QStringList windowsAtBox;

    Quitting() {
        testing::writeBitmap(folder.file("pics/a.bmp"));
        form = std::make_unique<EditorWindow>(
            box, std::vector<platform::Drive>{{folder.path(), QStringLiteral("work")}});
        // The callback captures this, so a Quitting must stay where it was constructed for as long
        // as the box can be shown.
        box.onShow = [this](const platform::ScriptedMessageBox::Shown&) {
            windowsAtBox << visibleWindowNames().join(',');
        };
    }
    // The two entries let the cancel tests see that the list survives. The About window is opened
    // last, through the same action a user would trigger.
    void startWithList(bool aboutOpen) {
        form->show();
        form->fill({"/p/one.bmp", "/p/two.bmp"});
        if (aboutOpen)
            form->trigger("About");
    }
    // The names stand in sorted order, as visibleWindowNames() returns them.
    QStringList expectedWindows(bool aboutOpen) const {
        return aboutOpen ? QStringList{"Form1", "Form2"} : QStringList{"Form1"};
    }
};

} // namespace

// Covers the About window and the ways to quit with it open or closed. Tests script the answer
// first, then trigger the action, then compare the boxes and windows. Cancelled quits need no
// running loop, because nothing may end. Confirmed ones go through a real event loop, where the
// exit code can be seen and closing the last window ends the program.
class QuitTest : public QObject {
    Q_OBJECT

private slots:
    void aboutWindow_data();
    void aboutWindow();
    void aboutTextsFitSubstitutes_data();
    void aboutTextsFitSubstitutes();
    void aboutTwiceShowsOneWindow();
    void aboutAgainAfterClosing();
    void aboutKeys();
    void exitCancelled_data();
    void exitCancelled();
    void exitConfirmed_data();
    void exitConfirmed();
    void closeCancelled_data();
    void closeCancelled();
    void closeConfirmed_data();
    void closeConfirmed();
    void programEndsOnConfirmedClose();
};

void QuitTest::aboutWindow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");
    // Rectangles are left, top, width and height in twips. This label starts left of the window's
    // edge, yet ends where the others do: -120 + 3135 = 3015.
    QTest::newRow("Label1") << "Label1" << QRect(-120, 120, 3135, 375) << "Quibbetizer v1.0";
    QTest::newRow("Label2") << "Label2" << QRect(0, 480, 3015, 375) << "By";
    QTest::newRow("Label3") << "Label3" << QRect(0, 840, 3015, 375) << "Tamsin Quill";
    QTest::newRow("Label7") << "Label7" << QRect(0, 1560, 3015, 375)
                            << QString::fromUtf8("Copyright \u00a9 2026");
    QTest::newRow("Label6") << "Label6" << QRect(0, 1920, 3015, 375) << "Quibble & Lark Software";
    QTest::newRow("Label5") << "Label5" << QRect(0, 2520, 3015, 375) << "Email:";
    QTest::newRow("Label4") << "Label4" << QRect(0, 2880, 3015, 375) << "tamsin@example.com";
}

void QuitTest::aboutWindow() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, text);
    Quitting q;
    q.form->show();
    q.form->trigger("About");
    QCOMPARE(aboutWindows().size(), 1);
    editor::Form2* about = aboutWindows().first();
    QCOMPARE(about->objectName(), QStringLiteral("Form2"));
    QCOMPARE(about->windowTitle(), QStringLiteral("About"));
    QVERIFY(!(about->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(about->windowFlags() & Qt::WindowMaximizeButtonHint));
    // The expected values go through twipsRect() for the same widget, so no pixel size is fixed
    // here and the check follows the conversion in use.
    QCOMPARE(about->size(), platform::twipsRect(*about, 0, 0, 3000, 3360).size());
    // The position is that of the outer frame, while size() above leaves the frame out.
    QCOMPARE(about->frameGeometry().topLeft(),
             platform::twipsRect(*about, 3780, 2415, 0, 0).topLeft());
    // Equal limits mean the user cannot resize the window.
    QCOMPARE(about->minimumSize(), about->maximumSize());
    // As many as there are data rows, so a label added without a row fails here.
    QCOMPARE(about->findChildren<QLabel*>().size(), 7);

    auto* label = about->findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QCOMPARE(label->geometry(),
             platform::twipsRect(*about, twips.x(), twips.y(), twips.width(), twips.height()));
    // 12 pt MS Sans Serif, whichever font stands in for it here, and the text fits.
    QCOMPARE(label->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(label->font().pointSizeF(), 12.0);
    QVERIFY(label->fontMetrics().horizontalAdvance(text) <= label->width());
    // The labels overlap slightly: Label1 ends at 120 + 375 = 495 twips and Label2 begins at 480.
    // A label that filled its background could paint over its neighbour's edge.
    QVERIFY(!label->autoFillBackground());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
}

void QuitTest::aboutTextsFitSubstitutes_data() {
    QTest::addColumn<QString>("family");
    // Decides what a missing font means: a failure when true, a skipped row when false.
    QTest::addColumn<bool>("required");
    // The widest of the fonts that stand in for MS Sans Serif first; the build installs it.
    QTest::newRow("DejaVu Sans") << "DejaVu Sans" << true;
    for (const char* family : {"Noto Sans", "Liberation Sans", "FreeSans", "Nimbus Sans"})
        QTest::newRow(family) << family << false;
}

void QuitTest::aboutTextsFitSubstitutes() {
    QFETCH(QString, family);
    QFETCH(bool, required);
    if (!QFontDatabase::hasFamily(family)) {
        // QVERIFY2 returns from the test when it fails, so QSKIP below is reached only for an
        // optional font.
        QVERIFY2(!required, qPrintable(family + " is not installed"));
        QSKIP("Not installed here");
    }
    editor::Form2 about;
    QFont font(family);
    font.setPointSize(12);
    const QList<QLabel*> labels = about.findChildren<QLabel*>();
    QCOMPARE(labels.size(), 7);
    for (const QLabel* label : labels) {
        // Measures with the substitute font, not the label's own. Passing the label makes the 12
        // points convert to pixels at that label's resolution, so the advance and width() are in
        // the same unit.
        const int advance = QFontMetrics(font, label).horizontalAdvance(label->text());
        QVERIFY2(advance <= label->width(),
                 qPrintable(QStringLiteral("%1: \"%2\" takes %3 of %4 pixels")
                                .arg(label->objectName(), label->text())
                                .arg(advance)
                                .arg(label->width())));
    }
}

void QuitTest::aboutTwiceShowsOneWindow() {
    Quitting q;
    q.form->show();
    q.form->trigger("About");
    // value(0) yields null for an empty list, which the next check reports, where first() would
    // not allow an empty list.
    QPointer<editor::Form2> first = aboutWindows().value(0);
    QVERIFY(first);
    q.form->trigger("About");
    QCOMPARE(aboutWindows().size(), 1);
    // Same object, not merely the same count: the second trigger must reuse the open window
    // instead of replacing it.
    QCOMPARE(aboutWindows().first(), first.data());
    // Modeless: nothing blocks the editor window.
    QVERIFY(!first->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(q.form->isEnabled());
    QVERIFY(q.box.shown.isEmpty());
}

void QuitTest::aboutAgainAfterClosing() {
    Quitting q;
    q.form->show();
    q.form->trigger("About");
    QPointer<editor::Form2> first = aboutWindows().value(0);
    QVERIFY(first->close());
    // The QPointer turns null only when the window is destroyed, so this asks for more than
    // hiding. Deletion may wait for the event loop, hence the retrying form.
    QTRY_VERIFY(!first);
    QVERIFY(aboutWindows().isEmpty());
    QVERIFY(q.form->isVisible());
    q.form->trigger("About");
    QCOMPARE(aboutWindows().size(), 1);
    QVERIFY(q.box.shown.isEmpty());
}

// Escape closes the About window; the Quit keys there ask to quit, as in the editor window.
void QuitTest::aboutKeys() {
    Quitting q;
    q.startWithList(true);
    QPointer<editor::Form2> about = aboutWindows().value(0);
    QVERIFY(about);
    about->activateWindow();
    // Shortcuts depend on the active window, so the key must not be sent before activation has
    // happened.
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTest::keyClick(about, Qt::Key_Escape);
    QTRY_VERIFY(!about);
    QVERIFY(q.form->isVisible());
    QVERIFY(q.box.shown.isEmpty());

    // A platform may bind several key sequences to Quit, or none, in which case the body does not
    // run. Cancel leaves the About window open, so later rounds trigger it while it is already
    // showing.
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Quit)) {
        q.form->trigger("About");
        about = aboutWindows().value(0);
        about->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(about));
        q.box.answer({platform::id::Cancel});
        // Drops the box of the previous round, so each key sequence is checked for exactly one
        // question.
        q.box.shown.clear();
        QTest::keySequence(about, keys);
        QCOMPARE(describe(q.box.shown), QStringList{kQuit});
        QCOMPARE(visibleWindowNames(), q.expectedWindows(true));
    }
}

void QuitTest::exitCancelled_data() {
    QTest::addColumn<bool>("aboutOpen");
    QTest::newRow("alone") << false;
    QTest::newRow("with About") << true;
}

void QuitTest::exitCancelled() {
    QFETCH(bool, aboutOpen);
    Quitting q;
    q.startWithList(aboutOpen);
    q.box.answer({platform::id::Cancel});
    q.form->trigger("Exit");
    QCOMPARE(describe(q.box.shown), QStringList{kQuit});
    QCOMPARE(visibleWindowNames(), q.expectedWindows(aboutOpen));
    QCOMPARE(q.form->texts(), (QStringList{"/p/one.bmp", "/p/two.bmp"}));
    QCOMPARE(q.form->entryCount(), std::int16_t(2));
}

// Qt Test pairs a test with its data function by name, so this forwards to share the two rows.
void QuitTest::exitConfirmed_data() {
    exitCancelled_data();
}

void QuitTest::exitConfirmed() {
    QFETCH(bool, aboutOpen);
    Quitting q;
    q.startWithList(aboutOpen);
    q.box.answer({platform::id::Ok});
    // Stays null in the row without the About window, and aboutGone then comes out true at once.
    QPointer<editor::Form2> about = aboutWindows().value(0);
    bool aboutGone = false;
    const int code = runLoop([&] {
        q.form->trigger("Exit");
        // Read straight after the trigger, while the loop is still running. After runLoop() it
        // could no longer be told whether the window went before the program ended.
        aboutGone = !about || !about->isVisible();
    });
    QCOMPARE(code, 0);
    // Asked once, with both windows up; the About window went before the program ended.
    QCOMPARE(describe(q.box.shown), QStringList{kQuit});
    QCOMPARE(q.windowsAtBox, QStringList{q.expectedWindows(aboutOpen).join(',')});
    QVERIFY(aboutGone);
    // Ending at once does not run the window's closing question: destroying it asks nothing.
    q.form.reset();
    QCOMPARE(q.box.shown.size(), 1);
    QVERIFY(visibleWindows().isEmpty());
}

void QuitTest::closeCancelled_data() {
    exitCancelled_data();
}

void QuitTest::closeCancelled() {
    QFETCH(bool, aboutOpen);
    Quitting q;
    q.startWithList(aboutOpen);
    q.box.answer({platform::id::Cancel});
    // close() returns false when the window refuses the close event, which is how Cancel shows
    // here.
    QVERIFY(!q.form->close());
    QCOMPARE(describe(q.box.shown), QStringList{kQuit});
    QCOMPARE(visibleWindowNames(), q.expectedWindows(aboutOpen));
    QCOMPARE(q.form->texts(), (QStringList{"/p/one.bmp", "/p/two.bmp"}));
    QCOMPARE(q.form->entryCount(), std::int16_t(2));
}

void QuitTest::closeConfirmed_data() {
    exitCancelled_data();
}

void QuitTest::closeConfirmed() {
    QFETCH(bool, aboutOpen);
    Quitting q;
    q.startWithList(aboutOpen);
    q.box.answer({platform::id::Ok});
    // Nothing here calls exit() except the timeout guard, so a code of 0 means that closing the
    // window ended the loop.
    const int code = runLoop([&] { q.form->close(); });
    // With no window left the program ends, and the question came once.
    QCOMPARE(code, 0);
    QCOMPARE(describe(q.box.shown), QStringList{kQuit});
    QCOMPARE(q.windowsAtBox, QStringList{q.expectedWindows(aboutOpen).join(',')});
    QVERIFY(visibleWindows().isEmpty());
}

void QuitTest::programEndsOnConfirmedClose() {
    // The real entry point: runQuibbet's window, closed and confirmed, ends its loop.
    testing::WorkFolder folder;
    platform::ScriptedMessageBox box;
    box.answer({platform::id::Ok});
    QStringList windowsAtBox;
    box.onShow = [&](const platform::ScriptedMessageBox::Shown&) {
        windowsAtBox << visibleWindowNames().join(',');
    };
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kLoopTimedOut); });
    guard.start(kLoopTimeoutMs);
    // runQuibbet() creates its window and runs the loop itself, so the steps have to be queued
    // before the call. With no pointer to that window, they find it by object name. If it is not
    // found nothing is closed, and the guard ends the loop.
    QTimer::singleShot(0, [] {
        for (QWidget* widget : visibleWindows()) {
            if (widget->objectName() == QLatin1String("Form1")) {
                // Opened before closing, so the confirmed close has to deal with both windows. The
                // list being walked was collected earlier and does not include this new one.
                widget->findChild<QAction*>(QStringLiteral("About"))->trigger();
                widget->close();
            }
        }
    });
    QCOMPARE(editor::runQuibbet(box), 0);
    QCOMPARE(describe(box.shown), QStringList{kQuit});
    QCOMPARE(windowsAtBox, QStringList{"Form1,Form2"});
    QVERIFY(visibleWindows().isEmpty());
}

QTEST_MAIN(QuitTest)
#include "editor_quit_test.moc"
