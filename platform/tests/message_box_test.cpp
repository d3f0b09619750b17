// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box.h"
#include "qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace platform;

// Checks how message box flags are decoded and how the real Qt box acts on them. decodesFlags
// compares the result of decodeFlags with a table, without opening a window. The second test opens
// a QtMessageBox, whose show does not return until the box is closed, so a timer set beforehand
// inspects the box and presses a button or key from inside its event loop. The metatype
// declarations let the tables carry these two types as columns.
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(platform::MessageIcon)

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void decodesFlags_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<std::vector<int>>("buttons");
        QTest::addColumn<MessageIcon>("icon");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("escapeButton");
        QTest::newRow("48 notice")
            << 48 << std::vector<int>{id::Ok} << MessageIcon::Exclamation << id::Ok << id::Ok;
        // 289 = 1 + 32 + 256: OK and Cancel, the question icon, and the second button as default.
        QTest::newRow("289 quit") << 289 << std::vector<int>{id::Ok, id::Cancel}
                                  << MessageIcon::Question << id::Cancel << id::Cancel;
        // 292 = 4 + 32 + 256. Without a Cancel button nothing answers to Escape, which is written
        // as 0.
        QTest::newRow("292 save") << 292 << std::vector<int>{id::Yes, id::No}
                                  << MessageIcon::Question << id::No << 0;
        QTest::newRow("16 error") << 16 << std::vector<int>{id::Ok} << MessageIcon::Stop << id::Ok
                                  << id::Ok;
        QTest::newRow("0 plain") << 0 << std::vector<int>{id::Ok} << MessageIcon::None << id::Ok
                                 << id::Ok;
        // 512 makes the third button the default, here Cancel.
        QTest::newRow("yes no cancel, third default")
            << (3 + 64 + 512) << std::vector<int>{id::Yes, id::No, id::Cancel}
            << MessageIcon::Information << id::Cancel << id::Cancel;
        // Three buttons but no Cancel among them, so again there is no escape button.
        QTest::newRow("abort retry ignore")
            << 2 << std::vector<int>{id::Abort, id::Retry, id::Ignore} << MessageIcon::None
            << id::Abort << 0;
        // No default is asked for, so the first button, Retry, has it, while Escape still means
        // Cancel.
        QTest::newRow("retry cancel") << 5 << std::vector<int>{id::Retry, id::Cancel}
                                      << MessageIcon::None << id::Retry << id::Cancel;
        // 512 asks for the third button of a box that has one; the default falls back to the
        // first.
        QTest::newRow("default past the last button")
            << (0 + 512) << std::vector<int>{id::Ok} << MessageIcon::None << id::Ok << id::Ok;
    }
    void decodesFlags() {
        QFETCH(int, flags);
        QFETCH(std::vector<int>, buttons);
        QFETCH(MessageIcon, icon);
        QFETCH(int, defaultButton);
        QFETCH(int, escapeButton);
        const MessageBoxStyle style = decodeFlags(flags);
        QVERIFY(style.buttons == buttons);
        QCOMPARE(style.icon, icon);
        QCOMPARE(style.defaultButton, defaultButton);
        QCOMPARE(style.escapeButton, escapeButton);
    }

    // The real box shows what the flags ask for and returns the code of the button pressed.
    void realBoxShowsTheFlagsAndReturnsThePressedButton_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("buttonTexts");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        QTest::newRow("48") << 48 << QStringList{QStringLiteral("OK")} << int(QMessageBox::Warning)
                            << QStringLiteral("OK") << QStringLiteral("OK") << id::Ok;
        QTest::newRow("289 OK") << 289
                                << QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}
                                << int(QMessageBox::Question) << QStringLiteral("Cancel")
                                << QStringLiteral("OK") << id::Ok;
        // "Escape" here and "Enter" below are keys to press, not button texts. Escape has to give
        // Cancel's code.
        QTest::newRow("289 Escape")
            << 289 << QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}
            << int(QMessageBox::Question) << QStringLiteral("Cancel") << QStringLiteral("Escape")
            << id::Cancel;
        QTest::newRow("292 Yes") << 292 << QStringList{QStringLiteral("Yes"), QStringLiteral("No")}
                                 << int(QMessageBox::Question) << QStringLiteral("No")
                                 << QStringLiteral("Yes") << id::Yes;
        // Enter presses the default button, which is No, although Yes comes first.
        QTest::newRow("292 Enter")
            << 292 << QStringList{QStringLiteral("Yes"), QStringLiteral("No")}
            << int(QMessageBox::Question) << QStringLiteral("No") << QStringLiteral("Enter")
            << id::No;
        QTest::newRow("16") << 16 << QStringList{QStringLiteral("OK")} << int(QMessageBox::Critical)
                            << QStringLiteral("OK") << QStringLiteral("OK") << id::Ok;
    }
    void realBoxShowsTheFlagsAndReturnsThePressedButton() {
        QFETCH(int, flags);
        QFETCH(QStringList, buttonTexts);
        QFETCH(int, icon);
        QFETCH(QString, defaultText);
        QFETCH(QString, press);
        QFETCH(int, result);

        // A failed check inside the lambda returns from the lambda alone, so this flag tells the
        // test itself that the box was found and inspected to the end.
        bool inspected = false;
        // Has to be set before show, which blocks. With a delay of 0 it fires as soon as the box's
        // event loop runs.
        QTimer::singleShot(0, this, [&] {
            // show keeps its box to itself, so the test reaches it as the active modal widget.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("The Title"));
            QCOMPARE(box->text(), QStringLiteral("The text."));
            QCOMPARE(int(box->icon()), icon);
            QStringList texts;
            QPushButton* target = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                // The "&" marks a shortcut letter and is not part of the text seen, so "&Yes" must
                // match "Yes".
                const QString text = button->text().remove(QLatin1Char('&'));
                texts << text;
                // No button is called "Escape" or "Enter", so target stays null in those rows, and
                // their branches below do not use it.
                if (text == press)
                    target = qobject_cast<QPushButton*>(button);
            }
            // The order of the buttons depends on the platform's style, so both lists are sorted
            // and just the set of texts is compared.
            texts.sort();
            QStringList expected = buttonTexts;
            expected.sort();
            QCOMPARE(texts, expected);
            // Checked first, because the next line reads the default button's text through this
            // pointer.
            QVERIFY(box->defaultButton());
            QCOMPARE(box->defaultButton()->text().remove(QLatin1Char('&')), defaultText);
            inspected = true;
            if (press == QLatin1String("Escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (press == QLatin1String("Enter"))
                QTest::keyClick(box, Qt::Key_Return);
            else
                target->click();
        });
        QtMessageBox real;
        // Returns after the lambda has closed the box, so inspected and answer are both settled
        // below.
        const int answer =
            real.show(QStringLiteral("The text."), QStringLiteral("The Title"), flags);
        QVERIFY(inspected);
        QCOMPARE(answer, result);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
