// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session_management.h"

#include <QtGlobal>

namespace platform {

void leaveSessionManagement() {
    qunsetenv("SESSION_MANAGER");
}

void leaveSessionManagementAsService() {
    if (!qEnvironmentVariableIsEmpty("INVOCATION_ID"))
        leaveSessionManagement();
}

} // namespace platform
