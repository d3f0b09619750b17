// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's windows and boxes in the language the environment asks for: run once under a
// German locale and once under C (EXPECTED_LANGUAGE names which), as the programs start.
#include "editor_fixture.h"
#include "expected_language.h"
#include "form1.h"
#include "form2.h"
#include "picture_table.h"
#include "qt_message_box.h"
#include "translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The buttons of the message box that `show` opens, read while it is open, then closed.
QStringList buttonsOf(const std::function<void()>& show) {
    QStringList texts;
    // Queued before show(), since show() is expected to return only once the box is closed: the
    // timer then fires inside the box's own event loop.
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no message box open the list stays empty, and the caller's comparison fails.
        if (!box)
            return;
        for (QAbstractButton* button : box->buttons())
            texts << button->text();
        // Closes the box so that show() can return; without it the test would wait for a user.
        box->reject();
    });
    show();
    // The order of buttons in a box depends on the platform's style, so callers compare against
    // lists in sorted order.
    texts.sort();
    return texts;
}

} // namespace

// Each test builds a window or provokes an error and compares its texts with expected(), which
// picks the English or the German wording by environment. One run therefore covers one language,
// and a new text needs both wordings here.
class EditorTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A failure here makes Qt Test skip the other tests, so an unknown environment gives one
        // clear message instead of many wrong texts.
        QVERIFY2(knownLanguage(), "run under LANG=C or with EXPECTED_LANGUAGE=de");
        // Must come before the tests build any window, so that the translators are in place when
        // texts are looked up.
        platform::loadTranslations();
    }

    void editorWindow() {
        testing::WorkFolder folder;
        platform::ScriptedMessageBox box;
        testing::EditorWindow form(
            box, std::vector<platform::Drive>{{folder.path(), QStringLiteral("work")}});
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 expected("Pattern: *.bmp", "Muster: *.bmp"));
        QCOMPARE(form.menuBar()->actions().first()->text(), expected("&File", "&Datei"));
        // Pairs the object name of each action, which stays the same in both languages, with its
        // text, which does not.
        const QList<std::pair<const char*, QString>> items = {
            {"About", expected("&About", "&Info")},
            {"Save", expected("&Save", "&Speichern")},
            {"Exit", expected("E&xit", "&Beenden")},
        };
        for (const auto& [name, text] : items)
            QCOMPARE(form.findChild<QAction*>(QString::fromLatin1(name))->text(), text);
        // Symbols and names read the same in every language.
        QCOMPARE(form.windowTitle(), QStringLiteral("Quibbetizer! v1.0 32bit NT"));
        QCOMPARE(form.command1()->text(), QStringLiteral("======>"));

        // Enabled by hand, so that a click with no file selected reaches the code that complains
        // about it.
        form.command1()->setEnabled(true);
        form.command1()->click();
        // The answer has to be queued before Exit is triggered, because the question is asked
        // during that call.
        box.answer({platform::id::Cancel});
        form.trigger("Exit");
        // Compares text, title and type number of both boxes in the order they appeared, so an
        // extra box or a swapped pair fails as well.
        QCOMPARE(testing::describe(box.shown),
                 QStringList({testing::describe(expected("You Have To Select A File First!",
                                                         "Sie müssen zuerst eine Datei auswählen!"),
                                                expected("Sorry...", "Leider …"), 48),
                              testing::describe(expected("Are You Sure You Want To Quit?",
                                                         "Möchten Sie wirklich beenden?"),
                                                expected("Quiting?", "Beenden?"), 289)}));
    }

    void aboutWindow() {
        editor::Form2 about;
        QCOMPARE(about.windowTitle(), expected("About", "Info"));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("Label2"))->text(), expected("By", "Von"));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("Label5"))->text(),
                 expected("Email:", "E-Mail:"));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("Label4"))->text(),
                 QStringLiteral("tamsin@example.com"));
    }

    // The errors come from the code below the windows, in the same language.
    void errorsFromBelow() {
        // No database is made in this work folder, which is what makes open() throw.
        testing::WorkFolder folder;
        try {
            picture_table::PictureTable::open();
            QFAIL("opened a database that is not there");
        } catch (const picture_table::Error& error) {
            // The path is put in after the wording is chosen, so both languages must quote the
            // same full path, each with its own quotation marks.
            QCOMPARE(error.description(), expected("The database \"%1\" does not exist.",
                                                   "Die Datenbank „%1“ existiert nicht.")
                                              .arg(folder.file(QStringLiteral("Quibbet!.mdb"))));
        }
    }

    // The toolkit's own buttons come from Qt's catalogues.
    void standardButtons() {
        platform::QtMessageBox box;
        // Type 292 must give the Yes and No pair, and type 289 below OK and Cancel. The ampersands
        // are part of the button texts and count in the comparison and the sorting.
        QCOMPARE(buttonsOf([&box] { box.show(QStringLiteral("?"), QStringLiteral("?"), 292); }),
                 german() ? QStringList({QStringLiteral("&Ja"), QStringLiteral("&Nein")})
                          : QStringList({QStringLiteral("&No"), QStringLiteral("&Yes")}));
        QCOMPARE(buttonsOf([&box] { box.show(QStringLiteral("?"), QStringLiteral("?"), 289); }),
                 german() ? QStringList({QStringLiteral("Abbrechen"), QStringLiteral("OK")})
                          : QStringList({QStringLiteral("Cancel"), QStringLiteral("OK")}));
    }
};

QTEST_MAIN(EditorTranslationsTest)
#include "editor_translations_test.moc"
