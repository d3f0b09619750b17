// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& description)
        : std::runtime_error(description.toStdString()) {}
};

// Copies `source` byte for byte over `target`. The bytes stream into a temporary file beside
// the target, which then replaces it in one step: on any failure the old target stays whole and
// the temporary file is gone. Temporary files that killed copies left there are removed (see
// CopyLock). Throws Error.
void copyFileOver(const QString& source, const QString& target);

} // namespace platform
