// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The updater's window in the language the environment asks for: run once under a
// German locale and once under C (EXPECTED_LANGUAGE names which), as the programs start.
#include "expected_language.h"
#include "form1.h"
#include "scripted_message_box.h"
#include "translations.h"

#include <QLabel>
#include <QtTest>

class UpdaterTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(knownLanguage(), "run under LANG=C or with EXPECTED_LANGUAGE=de");
        platform::loadTranslations();
    }

    void updaterWindow() {
        platform::ScriptedMessageBox box;
        updater::Form1 form(box);
        auto* label = form.findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(label->text(), expected("Updating Background", "Hintergrund wechselt"));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        QCOMPARE(form.windowTitle(), QStringLiteral("Quibbetizer! v1.0 32bit NT"));
    }
};

QTEST_MAIN(UpdaterTranslationsTest)
#include "updater_translations_test.moc"
