#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Cinnamon: the real cinnamon-session on a real X server, in a session of its own
# (testing/desktop.sh), with what it starts: cinnamon (the window manager and compositor),
# csd-background (which draws the picture set in org.cinnamon.desktop.background) and
# nemo-desktop. quibbetizer-show is run in rounds and a screenshot of the screen must show
# Quib.bmp each time: the first picture; replaced twice (whether Cinnamon follows the rename
# alone is reported); back after the user showed a picture of their own; replaced just as the
# user chose their own, and while it was shown. nemo-desktop refuses to run as root, so then
# the test runs as a fresh user in a throwaway root.
# Usage: show_cinnamon_test.sh SHOW_SCRIPT WORK_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2

if [ "${3-}" = --inside ]; then
    # No screensaver or blanking while the test looks at the screen.
    gsettings set org.cinnamon.desktop.session idle-delay 0
    start_xvfb "$work" 1024x768 60
    # As a display manager starts it: nemo-desktop leaves the background to Cinnamon only then.
    DESKTOP_SESSION=cinnamon XDG_SESSION_DESKTOP=cinnamon XDG_SESSION_TYPE=x11 \
        cinnamon-session --session cinnamon >"$work/cinnamon-session.log" 2>&1 &
    await_bus_name org.Cinnamon cinnamon "$work/cinnamon-session.log"
    # shellcheck disable=SC2317 # called through wait_for
    root_picture() {
        xprop -root _XROOTPMAP_ID | grep -q 'pixmap id'
    }
    wait_for 60 root_picture ||
        fail "csd-background drew no background: $(tail -n 20 "$work/cinnamon-session.log")"
    export XDG_CURRENT_DESKTOP=X-Cinnamon

    await_first_screenshot Cinnamon "$work/cinnamon-session.log"
    named_picture() {
        gsettings get org.cinnamon.desktop.background picture-uri | sed "s|^'file://||; s|'\$||"
    }
    user_chooses() {
        gsettings set org.cinnamon.desktop.background picture-uri "'file://$1'"
    }

    the_rounds
    exit 0
fi

need_tools cinnamon-session cinnamon csd-background nemo-desktop gsettings dbus-send dbus-daemon \
    Xvfb xprop import dash convert setsid
gsettings list-schemas | grep -qxF org.cinnamon.desktop.background ||
    missing "the schema org.cinnamon.desktop.background is not installed (Debian package cinnamon-desktop-data)"
if [ "$(id -u)" -eq 0 ]; then
    # The test's files are copied where the fresh user can read them; its logs come back. The
    # copy's /tmp is its own, so the source tree (which may be under /tmp) is kept, and the
    # script is taken along in the work folder.
    fresh_dir "$work"
    cp "$show" "$work/quibbetizer-show.tested"
    show=$work/quibbetizer-show.tested
    sh "$here/throwaway_root.sh" --keep "$work" --keep "$here" --keep "$testing_dir" sh -eu -c '
        here=$1 testing=$2 show=$3 work=$4
        useradd --create-home --user-group quibbetizer-tester
        copy=/tmp/quibbetizer-cinnamon-test
        mkdir -p "$copy/work" "$copy/packaging/tests"
        cp -R "$testing" "$copy/"
        cp "$here/show_cinnamon_test.sh" "$copy/packaging/tests/"
        cp "$show" "$copy/quibbetizer-show"
        chown -R quibbetizer-tester: "$copy"
        status=0
        runuser -u quibbetizer-tester -- sh "$copy/packaging/tests/show_cinnamon_test.sh" \
            "$copy/quibbetizer-show" "$copy/work" || status=$?
        cp -R "$copy/work/." "$work/"
        exit "$status"
    ' sh "$here" "$testing_dir" "$show" "$work"
    exit
fi
run_inside in_private_session
