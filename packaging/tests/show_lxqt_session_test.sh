#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# LXQt on a real X server: startlxqt (lxqt-session, openbox, pcmanfm-qt's desktop) on a private
# display, session bus and home (its name has quotes, "$", a backslash, a space, a line break and
# "é"). quibbetizer-show reaches LXQt through pcmanfm-qt --set-wallpaper with a fresh name of the
# picture, and a screenshot shows it: the first picture; replaced as Larkspin! replaces it; replaced
# again; and back to Quib.bmp after the user showed another picture with pcmanfm-qt --set-wallpaper.
# Given Quib.bmp's own path again after it was replaced, LXQt (1.2 and 2.1) goes on showing the
# old picture (the reason for fresh names): the test says what it did, and the next run shows the
# new one either way. Nothing the session started is left running.
# Usage: show_lxqt_session_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2
desktop_login_test "${3-}" need_lxqt

start_lxqt "$work" "$odd_home"
show_rounds lxqt_set_wallpaper
same_path_again lxqt_set_wallpaper "$(release_of pcmanfm-qt)"
