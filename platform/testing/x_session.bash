# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the bash scripts that drive the real programs on a private X server: the tests and
# the editor's benchmark. Each first names its folder (x_session_in), whose *.log files fail
# prints; every process it starts goes into pids and ends with the script.

pids=()
x_folder=
x_remove_folder=0

# x_session_in FOLDER [--keep]: the session's files and logs go into FOLDER, which goes at the
# end unless --keep (a folder CTest keeps for reading afterwards).
x_session_in() {
    x_folder=$1
    x_remove_folder=1
    [ "${2-}" != --keep ] || x_remove_folder=0
    trap x_cleanup EXIT
}

# Ends the processes, the last started first (the X server after its clients), and waits for
# those that are our children.
x_cleanup() {
    local i pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if [ "$x_remove_folder" = 1 ]; then
        rm -rf "$x_folder"
    fi
}

# Says what failed, with every log that has something in it.
fail() {
    local log
    echo "FAIL: $*" >&2
    if [ -n "$x_folder" ]; then
        for log in "$x_folder"/*.log; do
            [ -s "$log" ] && sed "s|^|  $(basename "$log" .log): |" "$log" >&2
        done
    fi
    exit 1
}

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, false when the time is up.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Skips the script (exit 77) unless every tool named is on PATH.
x_need_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

# Whether the script runs on the session bus that x_rerun_on_own_bus gave it.
x_on_own_bus() {
    [ -n "${QUIBBETIZER_PRIVATE_BUS:-}" ]
}

# x_rerun_on_own_bus SCRIPT ARGS...: runs SCRIPT again in its place, on a session bus of its
# own that ends with it and takes what the bus started along.
x_rerun_on_own_bus() {
    QUIBBETIZER_PRIVATE_BUS=1 exec dbus-run-session -- bash "$@"
}

# An X server on a display of its own (never a fixed number, so that runs go side by side).
x_start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$x_folder/display" \
        2>"$x_folder/xvfb.log" &
    pids+=($!)
    wait_for 30 test -s "$x_folder/display" || fail "Xvfb did not start"
    DISPLAY=":$(head -n 1 "$x_folder/display")"
    export DISPLAY
}

# A session bus of its own: without one, the first program to look for a bus on this display
# starts dbus-launch, which outlives the script.
x_start_session_bus() {
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$x_folder/bus" \
        4>"$x_folder/bus.pid" || fail "dbus-daemon did not start"
    pids+=("$(cat "$x_folder/bus.pid")")
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$x_folder/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

x_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# x_start_openbox [OPENBOX_OPTION...]: the window manager, once it has taken the screen (or,
# without xprop to ask, after a moment).
# shellcheck disable=SC2120 # the options are for who needs them
x_start_openbox() {
    openbox --sm-disable "$@" >"$x_folder/openbox.log" 2>&1 &
    pids+=($!)
    if command -v xprop >/dev/null; then
        wait_for 30 x_wm_ready || fail "openbox did not start"
    else
        sleep 2
    fi
}

# Under AddressSanitizer the X platform plugin brings in two libraries that it flags:
# libxkbcommon-x11 hands strndup a bounded, unterminated buffer, which strict string checks take
# for an overflow, and libdbus keeps a buffer to the end; on Debian 13, Mesa's GLX and fontconfig,
# loaded by the GTK platform theme, keep their caches to the end. None of it is ours; the rest of
# the checks stay on. Set whether or not the sanitizers were given options: they check by default, and
# programs built without them ignore these.
x_sanitizer_options() {
    local supp
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"
    # The options are split at spaces, commas and colons; a value in quotes is taken whole.
    supp=$(sed -nE -e "s/(^|.*[:, ])suppressions='([^']*)'.*/\2/p;t" \
        -e 's/(^|.*[:, ])suppressions="([^"]*)".*/\2/p;t' \
        -e 's/(^|.*[:, ])suppressions=([^:, ]*).*/\2/p' <<<"${LSAN_OPTIONS:-}")
    {
        [ -n "$supp" ] && [ -f "$supp" ] && cat "$supp"
        echo 'leak:libdbus-1.so'
        echo 'leak:libGLX_mesa.so'
        echo 'leak:libfontconfig.so'
    } >"$x_folder/lsan.supp"
    local quote="'"
    [[ $x_folder != *"'"* ]] || quote='"'
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$quote$x_folder/lsan.supp$quote"
}
