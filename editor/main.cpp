// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "application_identity.h"
#include "display_check.h"
#include "qt_message_box.h"
#include "quibbet.h"
#include "session_management.h"
#include "teardown_limit.h"
#include "translations.h"
#include "utf8_locale.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::useUtf8CharacterType();
    platform::exitCleanlyWithoutDisplay("Quibbet!");
    platform::leaveSessionManagementAsService();
    QApplication app(argc, argv);
    platform::identifyApplication();
    platform::loadTranslations();
    platform::QtMessageBox messageBox;
    return platform::limitTeardown(editor::runQuibbet(messageBox));
}
