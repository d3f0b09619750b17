# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=sh
# Displays, window managers and session buses of a test's own, brought in by test_lib.sh. What
# they start is tracked and ends with the test. Each takes --as RUNNER to start its program
# through RUNNER (a command or function that runs its arguments, as another user say).

# start_in_background [--as RUNNER] LOG COMMAND...: COMMAND in the background, its output in
# LOG; tracked. Sets started_pid to COMMAND's own pid (not a runner's), which it reads from
# LOG.pid: a function run in the background is a subshell of its own.
start_in_background() {
    started_as=
    if [ "$1" = --as ]; then
        started_as=$2
        shift 2
    fi
    started_log=$1
    shift
    rm -f "$started_log.pid"
    # The runner has the pid written through a file this shell opened, whoever it runs as.
    # shellcheck disable=SC2016,SC2086 # expanded by the inner shell; the runner is one word
    $started_as sh -c 'echo $$ >&9 && exec 9>&- && exec "$@"' sh "$@" \
        9>"$started_log.pid" >"$started_log" 2>&1 &
    started_pid=
    started_said_pid() {
        [ -s "$started_log.pid" ] && started_pid=$(cat "$started_log.pid")
    }
    wait_for 30 started_said_pid || fail "$1 did not start: $(cat "$started_log")"
    track "$started_pid"
}

# start_xvfb [--as RUNNER] FOLDER SIZE SECONDS [XVFB_OPTION...]: a private X server of SIZE (as
# 640x480) on a display of its own (never a fixed number, so that tests run side by side),
# given SECONDS to start (a busy machine may take a while); its files and log (xvfb.log) in
# FOLDER. Sets DISPLAY and xvfb_pid. The server never resets: one that resets as its last
# client leaves refuses the next client for that moment (1 in 200 here, more under load).
start_xvfb() {
    xvfb_as=
    if [ "$1" = --as ]; then
        xvfb_as="--as $2"
        shift 2
    fi
    xvfb_dir=$1 xvfb_size=$2 xvfb_wait=$3
    shift 3
    rm -f "$xvfb_dir/display"
    # shellcheck disable=SC2086 # the option and its runner
    start_in_background $xvfb_as "$xvfb_dir/xvfb.log" \
        Xvfb -displayfd 3 -screen 0 "${xvfb_size}x24" -nolisten tcp -noreset "$@" \
        3>"$xvfb_dir/display"
    xvfb_pid=$started_pid
    xvfb_up() {
        [ -s "$xvfb_dir/display" ] && return 0
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$xvfb_dir/xvfb.log")"
        return 1
    }
    wait_for "$xvfb_wait" xvfb_up || fail "Xvfb gave no display number: $(cat "$xvfb_dir/xvfb.log")"
    DISPLAY=:$(head -n 1 "$xvfb_dir/display")
    export DISPLAY
}

# stop_xvfb WHAT: the X server of start_xvfb ends, as at a logout, within 10 seconds; WHAT
# names the moment when it does not.
stop_xvfb() {
    kill "$xvfb_pid"
    wait_for 10 ended "$xvfb_pid" || fail "$1: Xvfb did not end"
}

# wm_running [RUNNER]: a window manager has announced itself on the root window (asked through
# RUNNER when given).
wm_running() {
    "$@" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# start_openbox [--as RUNNER] FOLDER SECONDS [OPENBOX_OPTION...]: the window manager, its log
# openbox.log in FOLDER, once it has taken the screen within SECONDS (or, without xprop to
# ask, after a moment).
start_openbox() {
    openbox_as='' openbox_as_option=''
    if [ "$1" = --as ]; then
        openbox_as=$2 openbox_as_option="--as $2"
        shift 2
    fi
    openbox_dir=$1 openbox_wait=$2
    shift 2
    # shellcheck disable=SC2086 # the option and its runner
    start_in_background $openbox_as_option "$openbox_dir/openbox.log" openbox --sm-disable "$@"
    if command -v xprop >/dev/null; then
        # shellcheck disable=SC2086 # the runner is one word
        wait_for "$openbox_wait" wm_running $openbox_as ||
            fail "openbox did not start: $(cat "$openbox_dir/openbox.log")"
    else
        sleep 2
    fi
}

# start_session_bus FOLDER [ADDRESS]: a session bus of its own (at ADDRESS when given), whose
# services see this environment and carry the test's mark, so they end with it; its files and
# log in FOLDER. Without one, the first program to look for a bus on the display starts
# dbus-launch, which outlives the test.
start_session_bus() {
    dbus-daemon --session --fork ${2:+--address="$2"} --print-address=3 --print-pid=4 \
        3>"$1/bus" 4>"$1/bus.pid" >"$1/bus.log" 2>&1 ||
        fail "the session bus did not start: $(cat "$1/bus.log")"
    track "$(cat "$1/bus.pid")"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$1/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# sanitizer_options FOLDER: under AddressSanitizer the X platform plugin brings in two libraries
# that it flags: libxkbcommon-x11 hands strndup a bounded, unterminated buffer, which strict
# string checks take for an overflow, and libdbus keeps a buffer to the end; on Debian 13,
# Mesa's GLX and fontconfig, loaded by the GTK platform theme, keep their caches to the end.
# None of it is ours; the rest of the checks stay on. Set whether or not the sanitizers were
# given options: they check by default, and programs built without them ignore these. The
# suppressions go into FOLDER.
sanitizer_options() {
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"
    # The options are split at spaces, commas and colons; a value in quotes is taken whole.
    supp=$(printf '%s\n' "${LSAN_OPTIONS:-}" | sed -nE \
        -e 's/(^|.*[:, ])suppressions=\x27([^\x27]*)\x27.*/\2/p;t' \
        -e 's/(^|.*[:, ])suppressions="([^"]*)".*/\2/p;t' \
        -e 's/(^|.*[:, ])suppressions=([^:, ]*).*/\2/p')
    {
        [ -n "$supp" ] && [ -f "$supp" ] && cat "$supp"
        echo 'leak:libdbus-1.so'
        echo 'leak:libGLX_mesa.so'
        echo 'leak:libfontconfig.so'
    } >"$1/lsan.supp"
    # The quotes are the sanitizers' own, read by their option parser.
    # shellcheck disable=SC2089,SC2090
    supp_quote="'"
    # shellcheck disable=SC2089
    case $1 in *"'"*) supp_quote='"' ;; esac
    LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$supp_quote$1/lsan.supp$supp_quote"
    # shellcheck disable=SC2090
    export ASAN_OPTIONS LSAN_OPTIONS
}
