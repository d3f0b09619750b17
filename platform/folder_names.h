// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "folders.h"

#include <QString>

namespace platform {

// `path` in the system's own form: the bytes QFile::encodeName makes on POSIX.
std::filesystem::path nativePath(const QString& path);

// `name` as text, or a null text when it is not text that names it again exactly: POSIX bytes
// that are not valid in the encoding of file names (a folder of a near name might be taken for
// it). A name that truly holds U+FFFD is exact.
QString exactText(NativeName name);

} // namespace platform
