#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# KDE Plasma, on a real session (kwin_x11 and plasmashell on a private display, session bus and
# home), for a user whose data folder's path holds "'", "\", or all of quotes, "$", "\", a space, a
# line break and "é": quibbetizer-show must show the picture, first and replaced.
# plasma-apply-wallpaperimage refuses a path with "'" (status 255, "There is a stray single quote
# in the filename of this wallpaper") and, given one with "\", says it has set the wallpaper and
# leaves the old one on screen.
# Usage: show_plasma_odd_path_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2
desktop_login_test "${3-}" need_plasma

start_plasma "$work" home
for data_home in "$HOME/it's mine" "$HOME/back\\slash" "$HOME/$odd_home"; do
    XDG_DATA_HOME=$data_home
    for colour in "$orange|$orange_rgb" "$blue|$blue_rgb"; do
        new_picture "$XDG_DATA_HOME" "${colour%|*}"
        show_now "$data_home"
        await_screen "${colour#*|}" "$data_home"
        no_pile "$data_home"
    done
    echo "ok: $data_home"
done
