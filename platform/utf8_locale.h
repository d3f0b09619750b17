// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Where the environment's locale has a character encoding other than UTF-8 (no LANG, LANG=C,
// env -i), names the UTF-8 twin of its character type in the environment, as Qt would switch to
// by itself; Qt 6.8 does so with a warning of four lines on standard error, which would break
// the programs' one-line errors. The other categories stay as the environment gave them. Call
// it before the application is made.
void useUtf8CharacterType();

} // namespace platform
