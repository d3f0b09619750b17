// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Installs the program's own texts and Qt's (the standard buttons of the message boxes) in the
// user's language, where there is a translation; otherwise the program speaks English. Call it
// once, right after the application object is made.
void loadTranslations();

} // namespace platform
