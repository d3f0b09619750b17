// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quibbet.h"

#include "drives.h"
#include "form1.h"
#include "start_folder.h"

#include <QApplication>

namespace editor {

int runQuibbet(platform::MessageBox& messageBox) {
    Form1 form(messageBox, platform::drives(startFolder().path));
    form.show();
    return QApplication::exec();
}

} // namespace editor
