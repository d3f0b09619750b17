#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# KDE Plasma on a real X server: kwin_x11 and plasmashell on a private display, session bus and
# home (its name has a double quote, "$", a space and "é"). quibbetizer-show has plasmashell run
# a script over D-Bus that gives it a fresh name of the picture, and a screenshot shows it: the
# first picture; replaced as Larkspin! replaces it; replaced again; and back to Quib.bmp after
# the user showed another picture with plasma-apply-wallpaperimage. Given Quib.bmp's own path
# again after it was replaced, Plasma 5 goes on showing the old picture (the reason for fresh
# names) and Plasma 6 reloads it: the test says which, and the next run shows the new one
# either way. Once plasmashell has quit, the
# run says so in one line and leaves the name shown before. Nothing the session started is left
# running.
# Usage: show_plasma_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2
desktop_login_test "${3-}" need_plasma

# plasma-apply-wallpaperimage, the user's tool here, takes no "'" or "\" in a path; such paths
# are show_plasma_odd_path_test's.
start_plasma "$work" "q\"u\$o t é"
show_rounds plasma-apply-wallpaperimage
same_path_again plasma-apply-wallpaperimage "$(release_of plasma-workspace)"

# With plasmashell gone the run says so, and the name shown last stays, alone.
before=$(shown_names)
kill "$plasma_pid"
wait "$plasma_pid" || :
plasma_gone() {
    ! bus_has org.kde.plasmashell
}
wait_for 30 plasma_gone || fail "plasmashell's name stayed on the bus"
new_picture "$XDG_DATA_HOME" "$blue"
show_refused "plasmashell not running"
case $said in
"quibbetizer-show: found KDE (XDG_CURRENT_DESKTOP) but no Plasma desktop (plasmashell) on this session's D-Bus; start it (plasmashell) in the session, then run quibbetizer-show again") ;;
*) fail "plasmashell not running: said $said" ;;
esac
[ "$(shown_names)" = "$before" ] || fail "after the failure shown/ holds $(shown_names | tr '\n' ' ')"
echo "ok: plasmashell not running"
