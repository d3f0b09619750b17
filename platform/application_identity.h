// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// The desktop entry both programs belong to; a Wayland compositor matches windows to it by this
// name, as X11 desktops do by the window class.
inline constexpr char kDesktopEntryName[] = "example.quibbetizer.Quibbet";

// Gives every window of the program the Quibbetizer icon, embedded so that it shows without an
// icon theme, and names the program's desktop entry.
void identifyApplication();

} // namespace platform
