// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_box.h"

namespace platform {

// The real message box: a modal QMessageBox over the active window.
class QtMessageBox : public MessageBox {
public:
    int show(const QString& text, const QString& title, int flags) override;
};

} // namespace platform
