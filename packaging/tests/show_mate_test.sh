#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# MATE: the real caja drawing the desktop on a real X server, in a session of its own
# (testing/desktop.sh): quibbetizer-show is run in rounds and a screenshot of the screen must
# show Quib.bmp each time: the first picture; replaced twice (whether caja follows the rename
# alone is reported); back after the user showed a picture of their own; replaced just as the
# user chose their own, and while it was shown.
# Usage: show_mate_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2

if [ "${3-}" = --inside ]; then
    start_xvfb "$work" 1024x768 60
    caja --no-default-window --force-desktop >"$work/caja.log" 2>&1 &
    await_bus_name org.mate.Caja caja "$work/caja.log"
    # shellcheck disable=SC2317 # called through wait_for
    desktop_window() {
        xwininfo -root -tree | grep -q '("desktop_window" "Caja")  1024x768+0+0'
    }
    wait_for 60 desktop_window || fail "caja made no desktop window: $(tail -n 20 "$work/caja.log")"
    export XDG_CURRENT_DESKTOP=MATE

    await_first_screenshot caja "$work/caja.log"
    named_picture() {
        gsettings get org.mate.background picture-filename | sed "s|^'||; s|'\$||"
    }
    user_chooses() {
        gsettings set org.mate.background picture-filename "'$1'"
    }

    the_rounds
    exit 0
fi

need_tools caja gsettings dbus-send dbus-daemon Xvfb xwininfo import dash convert setsid
gsettings list-schemas | grep -qxF org.mate.background ||
    missing "the schema org.mate.background is not installed (Debian package mate-desktop-common)"
run_inside in_private_session
