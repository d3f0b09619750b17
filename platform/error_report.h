// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

class MessageBox;

// The one place an unforeseen error reaches the user: a stop box with the description, and the
// same line on standard error for whoever started the program.
void reportError(MessageBox& box, const QString& program, const QString& description);

} // namespace platform
