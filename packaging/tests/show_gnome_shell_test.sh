#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# GNOME Shell, the real one, headless on Wayland with a virtual monitor, in a session of its own
# (testing/desktop.sh): quibbetizer-show is run in rounds and the shell's own screenshots must
# show Quib.bmp each time: the first picture; replaced twice (whether the shell follows the
# rename alone is reported); back after the user showed a picture of their own; replaced just
# as the user chose their own, and while it was shown; and with the dark style, where
# picture-uri-dark is the key drawn.
# Usage: show_gnome_shell_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2

# The shell takes screenshots only for a few callers known by their bus name, one of them the
# screenshot tool's; this stands in for it.
screenshot_py='
import sys
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
              "RequestName", GLib.Variant("(su)", ("org.gnome.Screenshot", 4)),
              GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None)
done, name = bus.call_sync("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                           "org.gnome.Shell.Screenshot", "Screenshot",
                           GLib.Variant("(bbs)", (False, False, sys.argv[1])),
                           GLib.VariantType("(bs)"), Gio.DBusCallFlags.NONE, 30000, None).unpack()
sys.exit(0 if done else 1)
'

if [ "${3-}" = --inside ]; then
    python=$4
    gnome-shell --headless --virtual-monitor 1024x768 --no-x11 --wayland-display quibbetizer-shell \
        >"$work/gnome-shell.log" 2>&1 &
    await_bus_name org.gnome.Shell.Screenshot "GNOME Shell" "$work/gnome-shell.log"
    export XDG_CURRENT_DESKTOP=GNOME

    shot() {
        "$python" -c "$screenshot_py" "$1"
    }
    await_first_screenshot "GNOME Shell" "$work/gnome-shell.log"
    key='picture-uri'
    named_picture() {
        gsettings get org.gnome.desktop.background "$key" | sed "s|^'file://||; s|'\$||"
    }
    # As GNOME's Settings does: both keys.
    user_chooses() {
        gsettings set org.gnome.desktop.background picture-uri "'file://$1'"
        gsettings set org.gnome.desktop.background picture-uri-dark "'file://${2-$1}'"
    }

    the_rounds

    gsettings set org.gnome.desktop.interface color-scheme prefer-dark
    make_bmp "$HOME/Pictures/own-dark.bmp" "$cyan"
    user_chooses "$HOME/Pictures/own.bmp" "$HOME/Pictures/own-dark.bmp"
    await_screen "$cyan_rgb" "round 5: the user's own dark picture"
    new_picture "$XDG_DATA_HOME" "$orange"
    show_now "round 5"
    key='picture-uri-dark'
    key_holds_picture "round 5"
    await_screen "$orange_rgb" "round 5: Quib.bmp in the dark style"
    echo "round 5: the dark style's key names Quib.bmp and it is shown"
    exit 0
fi

need_tools gnome-shell gsettings dbus-send dbus-daemon dash convert setsid
for schema in org.gnome.desktop.background org.gnome.desktop.interface; do
    gsettings list-schemas | grep -qxF "$schema" || missing "the schema $schema is not installed"
done
gsettings list-keys org.gnome.desktop.interface | grep -qx color-scheme ||
    skip "org.gnome.desktop.interface has no color-scheme (GNOME older than 42)"
python=
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'from gi.repository import Gio' 2>/dev/null; then
        python=$(command -v "$candidate")
        break
    fi
done
[ -n "$python" ] || missing "no python3 with GObject's bindings (Debian package python3-gi) for the screenshots"
run_inside in_private_session "$python"
