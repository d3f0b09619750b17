// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Each program's desktop entry; a Wayland compositor matches windows to it by this name, as
// X11 desktops do by the window class (the program's file name, which each entry names too).
inline constexpr char kDesktopEntryName[] = "example.quibbetizer.Quibbet";
inline constexpr char kUpdaterDesktopEntryName[] = "example.quibbetizer.Larkspin";

enum class Program { Editor, Updater };

// Gives every window of the program the Quibbetizer icon, embedded so that it shows without an
// icon theme, and names the program's desktop entry. The updater's notice window, on screen for
// a moment, carries only the small sizes a task bar or a title bar draws; X11 is sent every
// size a window's icon has, and decoding the large ones would cost the run more than the rest
// of its window.
void identifyApplication(Program program = Program::Editor);

} // namespace platform
