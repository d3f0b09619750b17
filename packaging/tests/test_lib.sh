# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the packaging tests, which are POSIX shell scripts run by CTest.
# CTest counts exit code 77 as skipped (SKIP_RETURN_CODE).

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

skip() {
    echo "SKIP: $*"
    exit 77
}

# need_tools TOOL...: skips the test unless every TOOL is on PATH.
need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
    done
}

# one_package DIR: the full path of the one Debian package of ours in DIR; fails when there are
# none or several.
one_package() {
    set -- "$1"/quibbetizer_*.deb
    [ $# = 1 ] && [ -f "$1" ] || fail "expected one package in ${1%/*}, found: $*"
    echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
}

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, false when the time is up.
wait_for() {
    tries=$(($1 * 10))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

fresh_dir() {
    rm -rf "$1"
    mkdir -p "$1"
}

# expect_line FILE LINE: FILE holds LINE, whole and exactly.
expect_line() {
    [ -f "$1" ] || fail "missing $1"
    grep -qxF -- "$2" "$1" || fail "$1 lacks the line: $2"
}

expect_file() {
    [ -f "$1" ] || fail "missing $1"
}

expect_program() {
    [ -f "$1" ] && [ -x "$1" ] || fail "missing program $1"
}

# saved_list DATABASE: the table's rows as "Pictures|Number", one a line, in order.
saved_list() {
    sqlite3 -batch -separator '|' "$1" 'SELECT Pictures, Number FROM Quibbetizer ORDER BY Number'
}

# save_one_entry DATABASE PATH: the table holds PATH as entry 0, besides what it held.
save_one_entry() {
    quoted=$(printf '%s\n' "$2" | sed "s/'/''/g")
    sqlite3 -batch "$1" "INSERT INTO Quibbetizer (Pictures, Number) VALUES ('$quoted', 0)"
}

# start_timeout_ok SERVICE: its start timeout is from one to fifteen minutes (systemd-analyze).
# A oneshot service waits for ever by default, so an error box that nobody answers would hold
# back every later run of its timer.
start_timeout_ok() {
    value=$(sed -n 's/^TimeoutStartSec=//p' "$1")
    [ -n "$value" ] || return 1
    microseconds=$(systemd-analyze timespan "$value" | sed -n '2s/.*: //p')
    [ "$microseconds" -ge 60000000 ] && [ "$microseconds" -le 900000000 ]
}

# expect_session_units SERVICE TIMER: both belong to the graphical session, the desktop's own
# or the one quibbetizer-session starts where the desktop starts none: the timer is started by
# it and stopped with it, and a run stops with it too, cleanly, so that without a display
# nothing runs and nothing fails.
expect_session_units() {
    sessions="graphical-session.target quibbetizer-session.target"
    for unit in "$1" "$2"; do
        expect_line "$unit" "PartOf=$sessions"
        expect_line "$unit" "After=$sessions"
    done
    expect_line "$2" "WantedBy=$sessions"
    expect_line "$1" "SuccessExitStatus=SIGTERM"
    if grep -q '^WantedBy=timers\.target' "$2"; then fail "$2 is still started without a session"; fi
}
