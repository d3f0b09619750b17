// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy_lock.h"

namespace platform {

// Temporary files that killed runs left are not looked for on Windows.
CopyLock::CopyLock(const std::filesystem::path&, std::chrono::milliseconds) {}

CopyLock::~CopyLock() = default;

} // namespace platform
