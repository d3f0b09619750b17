#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# LXQt, on a real session (startlxqt on a private display, session bus and an odd home), where
# pcmanfm-qt --set-wallpaper changes nothing yet exits 0: with its desktop turned off (pcmanfm-qt
# --desktop-off; --set-wallpaper then becomes the only pcmanfm-qt, changes nothing and exits), and
# set to show no wallpaper (mode "none" in its saved settings, "Fill with background color only").
# quibbetizer-show must say what is wrong in one line and exit 1, leaving the picture shown before
# and no more fresh names. Nothing the session started is left running.
# Usage: show_lxqt_refuses_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2
desktop_login_test "${3-}" need_lxqt

start_lxqt "$work" "$odd_home"
new_picture "$XDG_DATA_HOME" "$orange"
show_now "the first picture"
await_screen "$orange_rgb" "the first picture"
before=$(shown_names)

# refused WHAT RGB: a new Quib.bmp, and quibbetizer-show refuses it: the screen keeps RGB and
# shown/ what it held.
refused() {
    new_picture "$XDG_DATA_HOME" "$blue"
    show_refused "$1"
    screen_keeps "$2" 2 "$1"
    [ "$(shown_names)" = "$before" ] || fail "$1: shown/ holds $(shown_names | tr '\n' ' ')"
    echo "ok: $1"
}

# The user turns the desktop off.
pcmanfm-qt --desktop-off >"$work/user_tool.out" 2>&1 ||
    fail "pcmanfm-qt --desktop-off failed: $(cat "$work/user_tool.out")"
no_desktop() {
    ! desktop_window_shown && ! pgrep -x pcmanfm-qt -s 0 >/dev/null
}
wait_for 20 no_desktop || fail "pcmanfm-qt --desktop-off left its desktop"
await_screen 0,0,0 "the desktop turned off (the bare root window, black)"
refused "the desktop turned off" 0,0,0
pgrep -x pcmanfm-qt -s 0 >/dev/null && fail "quibbetizer-show left a pcmanfm-qt running"

# The user has chosen "Fill with background color only" in Desktop preferences, which saves
# the mode "none", and the session starts the desktop again.
settings=$XDG_CONFIG_HOME/pcmanfm-qt/lxqt/settings.conf
sed -i 's/^WallpaperMode=.*/WallpaperMode=none/' "$settings"
grep -qx 'WallpaperMode=none' "$settings" || fail "$settings has no WallpaperMode"
lxqt_start_desktop "$work" || fail "the desktop did not start again"
await_screen 0,0,0 "wallpaper mode none (the background colour, black)"
refused "wallpaper mode none" 0,0,0
