// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Keeps the application made next out of the desktop's session management (X11's XSMP, which
// Qt joins wherever SESSION_MANAGER is set): a client is ended when that manager goes away,
// through libICE's exit(1) when it goes first, and a stale SESSION_MANAGER, an earlier
// session's, costs a warning at every start. Call it before the application is made.
void leaveSessionManagement();

// The same, only when a service manager started the program as a unit of its own (systemd's
// INVOCATION_ID): started from the desktop, the program stays the session's client.
void leaveSessionManagementAsService();

} // namespace platform
