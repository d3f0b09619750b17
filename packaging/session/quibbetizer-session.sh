#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# quibbetizer-session: run at the start of a desktop session (the desktop's autostart entry, a
# line in ~/.xinitrc or in a compositor's configuration). GNOME and KDE Plasma start
# graphical-session.target, which the hourly timer belongs to; most other desktops (Xfce, MATE,
# Cinnamon, LXQt) and bare window managers start none. In those this tells the user manager the
# session's display and starts quibbetizer-session.target, which the timer belongs to as well,
# and the timer; the target ends when the display goes away. For a user who has not turned the
# timer on, without a user manager, or where the desktop has started graphical-session.target, it
# does nothing. Never stops the session: a problem is one line on standard error (the session's
# log) and status 1.
set -u

say() {
    echo "quibbetizer-session: $*" >&2
}

command -v systemctl >/dev/null 2>&1 || exit 0
# No user manager (no systemd, or a login without one): no timer to run.
systemctl --user show-environment >/dev/null 2>&1 || exit 0
# Turned on is what the manager says of the timer, whatever target its links name: a timer
# enabled under an earlier [Install] section, or any later one, runs all the same.
case $(systemctl --user is-enabled larkspin.timer 2>/dev/null) in
enabled | enabled-runtime) ;;
*) exit 0 ;;
esac
state=$(systemctl --user is-active graphical-session.target 2>/dev/null)
[ "$state" != active ] || exit 0

# The session's own display and desktop replace those of an earlier session: a variable this
# session has is imported, one it lacks (WAYLAND_DISPLAY in an X session after a Wayland one)
# is dropped. The session bus is the manager's own unless this session has one. So do its
# logind session, which the display watch follows, and its session manager, which would
# otherwise be an earlier session's.
imported=DBUS_SESSION_BUS_ADDRESS dropped=
[ -n "${DBUS_SESSION_BUS_ADDRESS-}" ] || imported=
for name in DISPLAY WAYLAND_DISPLAY XAUTHORITY SWAYSOCK XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
    XDG_SESSION_ID SESSION_MANAGER; do
    if eval "[ -n \"\${$name-}\" ]"; then
        imported="$imported $name"
    else
        dropped="$dropped $name"
    fi
done
case $imported in
*DISPLAY*) ;;
*)
    say "neither DISPLAY nor WAYLAND_DISPLAY is set: no desktop session to start"
    exit 1
    ;;
esac
# shellcheck disable=SC2086 # lists of variable names
if ! systemctl --user import-environment $imported ||
    { [ -n "$dropped" ] && ! systemctl --user unset-environment $dropped; }; then
    say "cannot tell the user manager the session's display"
    exit 1
fi
systemctl --user start quibbetizer-session.target larkspin.timer ||
    { say "cannot start quibbetizer-session.target and larkspin.timer"; exit 1; }
