// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The updater's window in the language the environment asks for: run once under a
// German locale and once under C (EXPECTED_LANGUAGE names which), as the programs start.
#include "form1.h"
#include "scripted_message_box.h"
#include "translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

bool german() {
    return qEnvironmentVariable("EXPECTED_LANGUAGE") == QLatin1String("de");
}

// The English text in C, the German one under the German locale.
QString expected(const char* english, const char* germanText) {
    return QString::fromUtf8(german() ? germanText : english);
}

} // namespace

class UpdaterTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(german() || qEnvironmentVariable("LANG") == QLatin1String("C"),
                 "run under LANG=C or with EXPECTED_LANGUAGE=de");
        platform::loadTranslations();
    }

    void updaterWindow() {
        platform::ScriptedMessageBox box;
        updater::Form1 form(box);
        auto* label = form.findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(label->text(), expected("Updating Background", "Neuer Hintergrund"));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        QCOMPARE(form.windowTitle(), QStringLiteral("Quibbetizer! v1.0 32bit NT"));
    }
};

QTEST_MAIN(UpdaterTranslationsTest)
#include "updater_translations_test.moc"
