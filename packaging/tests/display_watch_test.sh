#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# quibbetizer-display-watch, which ends the timer's session with its display: without a display,
# or with one it cannot reach, it says so in one line and exits with status 1 (--check too); on
# a real X server (Xvfb) --check succeeds, and the watch runs until the server ends, then exits
# with status 0; on a real Wayland compositor (sway, headless) the same, and the compositor is
# the one watched when an X server is there as well (XWayland).
# Usage: display_watch_test.sh WATCH WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
watch=$1 work=$2
need_tools Xvfb timeout
fresh_dir "$work"
work=$(cd "$work" && pwd)
at_end 'rm -rf "${compositor-}"'

# refused STATUS VARIABLES [ARG]: with only VARIABLES set, the watch exits with STATUS and one
# line on standard error.
refused() {
    want=$1 variables=$2
    shift 2
    status=0
    # shellcheck disable=SC2086 # one variable a word
    env -i $variables "$watch" "$@" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = "$want" ] || fail "$variables $*: status $status, not $want: $(cat "$work/err")"
    [ "$(wc -l <"$work/err")" = 1 ] && [ ! -s "$work/out" ] ||
        fail "$variables $*: said $(cat "$work/out" "$work/err")"
}
refused 1 ""
refused 1 "" --check
refused 1 DISPLAY=:4321
refused 1 DISPLAY=:4321 --check
refused 1 WAYLAND_DISPLAY=/nonexistent/wayland-0 --check
refused 2 DISPLAY=:4321 --now
echo "ok: no display, or none to reach: one line, status 1"

# ends_with_display PID SERVER_PID WHAT: the watch PID runs while the server does, and exits with
# status 0 once the server has ended.
ends_with_display() {
    sleep 1
    kill -0 "$1" 2>/dev/null || fail "$3: the watch ended while the display was there"
    kill "$2"
    watch_status=0
    timeout 10 sh -c 'while kill -0 "$1" 2>/dev/null; do sleep 0.1; done' sh "$1" ||
        fail "$3: the watch did not end with the display"
    wait "$1" || watch_status=$?
    [ "$watch_status" = 0 ] || fail "$3: the watch ended with status $watch_status"
}

start_xvfb "$work" 640x480 30
x_display=$DISPLAY
env -i DISPLAY="$x_display" "$watch" --check || fail "--check: the X display $x_display is there"
env -i DISPLAY="$x_display" "$watch" &
ends_with_display $! "$xvfb_pid" "X"
echo "ok: X: --check finds the display; the watch ends with the server, status 0"

if ! command -v sway >/dev/null; then
    echo "PASS (X only: sway is not installed, Debian package sway)"
    exit 0
fi
start_xvfb "$work" 640x480 30
x_display=$DISPLAY
# sway will not run as root: as root it runs as the user nobody, in a runtime folder of its own.
compositor=$(mktemp -d /tmp/quibbetizer-watch-XXXXXX)
chmod 755 "$compositor"
mkdir -m 700 "$compositor/runtime"
as_compositor=
if [ "$(id -u)" = 0 ]; then
    as_compositor="runuser -u nobody --"
    chown nobody: "$compositor/runtime"
fi
printf 'xwayland disable\n' >"$compositor/config"
$as_compositor env -i PATH="$PATH" HOME="$compositor/runtime" XDG_RUNTIME_DIR="$compositor/runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway --config "$compositor/config" >"$work/sway.log" 2>&1 &
sway=$!
track $sway
wait_for 30 test -S "$compositor/runtime/wayland-1" ||
    fail "sway did not start: $(tail -n 5 "$work/sway.log")"
wayland=$compositor/runtime/wayland-1
env -i WAYLAND_DISPLAY="$wayland" "$watch" --check || fail "--check: the compositor is there"
env -i WAYLAND_DISPLAY="$wayland" DISPLAY="$x_display" "$watch" &
ends_with_display $! "$sway" "Wayland with an X server beside it"
echo "ok: Wayland: --check finds the compositor; the watch ends with it, not with the X server"
echo PASS
