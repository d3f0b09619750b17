// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "larkspin.h"

#include "form1.h"

#include <QApplication>

namespace updater {

int runLarkspin(platform::MessageBox& messageBox) {
    Form1 form(messageBox);
    QObject::connect(&form, &Form1::finished, qApp, &QCoreApplication::exit, Qt::QueuedConnection);
    form.show();
    return QApplication::exec();
}

} // namespace updater
