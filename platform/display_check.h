// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Makes the QApplication created next end the program with one line on standard error and
// status 1 when it cannot reach a display, where Qt itself would abort with a core dump. Until
// the application is made, Qt's messages are held back: dropped on that failure (the line gives
// the first as the reason), passed on as usual once it is made. Call it just before.
void exitCleanlyWithoutDisplay(const char* program);

// Makes the end of the display (the session is over, the server or compositor gone) end the
// program as a program stopped with its session ends, by SIGTERM, where Qt would exit with
// status 1 as if the program had failed. Call it once the application is made.
void stopWithDisplay();

// Returns STATUS, the program's work done; but a failure whose session is over by now, its
// display gone or logind closing the session (its error box closed with the session, by the
// desktop, nobody answered), ends the program as one stopped with its session, by SIGTERM. Call
// it while the application is there.
int stoppedIfSessionOver(int status);

// The part of stopWithDisplay for the connections to the display that libraries loaded by Qt
// made of their own (Xlib's, GTK's).
void stopWithOtherDisplayConnections();

// Ends the program now as one stopped with its session: by SIGTERM, also from a thread that
// holds the signal back (the exit may come from any of Qt's or GLib's threads).
[[noreturn]] void endAsStopped();

} // namespace platform
