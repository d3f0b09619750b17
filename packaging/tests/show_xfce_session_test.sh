#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Xfce (4.18, 4.20) on a real X server: xfwm4 and xfdesktop (with xfconfd, started over D-Bus) on a private
# display, session bus and home (its name has quotes, "$", a backslash, a space, a line break and
# "é"). quibbetizer-show reaches Xfce through xfconf-query, naming a fresh name of the picture in
# every last-image property, and a screenshot shows it: the first picture; replaced as Larkspin!
# replaces it; replaced again; and back to Quib.bmp after the user showed another picture
# (xfconf-query, as Desktop settings sets it). Given Quib.bmp's own path, xfdesktop 4.18 shows the
# new picture as soon as Larkspin! replaces the file, with no command run, and 4.20 does not: the
# test says which, and the next run shows the new picture either way. Nothing the session
# started is left running.
# Usage: show_xfce_session_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2
desktop_login_test "${3-}" need_desktop_session xfwm4 xfdesktop xfconf-query

image_properties() {
    xfconf-query -c xfce4-desktop -l 2>/dev/null | grep '/last-image$' || :
}

# xfce_set_wallpaper FILE: what Desktop settings does with "Apply to all workspaces".
xfce_set_wallpaper() {
    for property in $(image_properties); do
        xfconf-query -c xfce4-desktop -p "$property" -s "$1" || return 1
    done
}

start_desktop_session "$work" "$odd_home" XDG_CURRENT_DESKTOP=XFCE
xfwm4 >"$work/xfwm4.log" 2>&1 &
wait_for 60 wm_running || fail "xfwm4 did not start: $(tail -n 5 "$work/xfwm4.log")"
xfdesktop >"$work/xfdesktop.log" 2>&1 &
xfdesktop_ready() {
    desktop_window_shown && [ -n "$(image_properties)" ]
}
wait_for 60 xfdesktop_ready || fail "xfdesktop showed no desktop: $(tail -n 5 "$work/xfdesktop.log")"
echo "ok: Xfce is up"

show_rounds xfce_set_wallpaper

# Given Quib.bmp's own path, xfdesktop 4.18 follows the file as it is replaced; 4.20 does not.
# Said, not judged: quibbetizer-show needs neither.
new_picture "$XDG_DATA_HOME" "$yellow"
xfce_set_wallpaper "$XDG_DATA_HOME/Quibbetizer/Quib.bmp"
await_screen "$yellow_rgb" "Quib.bmp's own path"
new_picture "$XDG_DATA_HOME" "$orange"
if screen_shows "$orange_rgb" 10; then
    echo "fact: $(release_of xfdesktop4) shows Quib.bmp anew once it is replaced in place"
else
    echo "fact: $(release_of xfdesktop4) goes on showing the picture Quib.bmp was before it was replaced in place"
fi
new_picture "$XDG_DATA_HOME" "$blue"
show_now "after Xfce was given Quib.bmp's own path"
await_screen "$blue_rgb" "after Xfce was given Quib.bmp's own path"
no_pile "after Xfce was given Quib.bmp's own path"
echo "ok: after Xfce was given Quib.bmp's own path"
