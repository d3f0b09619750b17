# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=sh
# The shell tests' one library, and the benchmarks' through bench/bench_lib.bash. A test sources
# it in one line, from wherever in the tree it lives:
#   # shellcheck source=../../testing/test_lib.sh
#   . "${0%/*}/../../testing/test_lib.sh"
# It is POSIX sh (the tests run under dash, a few under bash) and brings in its modules beside
# it: display.sh (X servers, window managers, session buses), show.sh (pictures, screenshots and
# runs of quibbetizer-show), desktop.sh (real desktop shells in sessions of their own) and
# user_manager.sh (a real systemd user manager for a fresh user). CTest counts exit code 77 as
# skipped (SKIP_RETURN_CODE).
#
# What a test starts ends with it: each test gets a mark of its own in QUIBBETIZER_TEST_MARK,
# below the suite's (CTest gives every test the build folder as its mark; see
# packaging/tests/host_unchanged.sh), which every process it starts inherits. When the test
# exits, the processes it named with track end, the last first, then every process that still
# carries its mark (daemons started over D-Bus, programs that made sessions of their own), then
# what it asked for with at_end.

# The folder of this library: the first testing/ on the way up from the test's own folder
# (sh has no way to ask a sourced file for its path).
testing_dir=$(cd "$(dirname "$0")" && pwd)
while [ ! -f "$testing_dir/testing/test_lib.sh" ]; do
    [ "$testing_dir" != / ] || {
        echo "FAIL: no testing/test_lib.sh above $0" >&2
        exit 1
    }
    testing_dir=$(dirname "$testing_dir")
done
testing_dir=$testing_dir/testing

# fail says FAIL (a benchmark says its own word), then every log of the test's folder
# (test_folder) that has something in it.
fail_word=FAIL
test_logs=
fail() {
    echo "$fail_word: $*" >&2
    if [ -n "$test_logs" ]; then
        for log in "$test_logs"/*.log; do
            [ -s "$log" ] && sed "s|^|  $(basename "$log" .log): |" "$log" >&2
        done
    fi
    exit 1
}

skip() {
    echo "SKIP: $*"
    exit 77
}

# missing WHAT: something the test needs is not installed, so it skips; but in a testbed whose
# packages debian/tests/run vouches for (QUIBBETIZER_DEPENDS_INSTALLED=1: the group's Depends
# in debian/tests/control are installed) it fails, as a package left out of those Depends
# would otherwise skip its test unseen. A skip that is meant there calls skip itself.
missing() {
    [ "${QUIBBETIZER_DEPENDS_INSTALLED-}" != 1 ] ||
        fail "$*, though the Depends of debian/tests/control are installed: they leave it out"
    skip "$*"
}

# need_tools TOOL...: skips the test unless every TOOL is on PATH (fails, as missing says).
need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || missing "$tool is not installed"
    done
}

# have TOOL: TOOL is on PATH, for a check that is left out without it (but that fails, as
# missing says, where the Depends are vouched for).
have() {
    command -v "$1" >/dev/null 2>&1 && return 0
    [ "${QUIBBETIZER_DEPENDS_INSTALLED-}" != 1 ] || missing "$1 is not installed"
    return 1
}

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, false when the time is up (tries ten
# times a second; a slow COMMAND stretches the time).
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

# test_folder FOLDER [--keep]: the test's files and logs go into FOLDER, whose *.log files fail
# shows; FOLDER goes when the test ends unless --keep (a folder CTest keeps for reading
# afterwards).
test_folder() {
    test_logs=$1
    [ "${2-}" = --keep ] || at_end "rm -rf '$(quoted "$1")'"
}

# quoted TEXT: TEXT with each ' written as '\'' , to stand inside single quotes.
quoted() {
    printf '%s\n' "$1" | sed "s/'/'\\\\''/g"
}

# --- What the test starts, and its end ------------------------------------------------------

# track PID...: the processes end when the test does (or at end_tracked), the last named first.
test_pids=
track() {
    test_pids="$* $test_pids"
}

# end_tracked: the tracked processes end now, the last started first (an X server after its
# clients), and those that are the test's children are waited for.
end_tracked() {
    for pid in $test_pids; do kill "$pid" 2>/dev/null || :; done
    for pid in $test_pids; do wait "$pid" 2>/dev/null || :; done
    test_pids=
}

# at_end COMMAND: COMMAND (a line of shell) runs when the test ends, after its processes have
# ended; the last asked for first.
test_at_end=
at_end() {
    test_at_end="$1
$test_at_end"
}

# The test's mark, below the one it was started with.
test_marks=0
test_mark=${QUIBBETIZER_TEST_MARK:-quibbetizer-test}/$(basename "$0")-$$
QUIBBETIZER_TEST_MARK=$test_mark
export QUIBBETIZER_TEST_MARK

# marked_pids MARK: the processes whose QUIBBETIZER_TEST_MARK is MARK or one below it.
# The commands that look carry no mark, lest they find themselves.
marked_pids() {
    (
        QUIBBETIZER_TEST_MARK=
        {
            grep -lsxzF "QUIBBETIZER_TEST_MARK=$1" /proc/[0-9]*/environ
            grep -lszF "QUIBBETIZER_TEST_MARK=$1/" /proc/[0-9]*/environ
        } 2>/dev/null | sed -n 's|^/proc/\([0-9]*\)/environ$|\1|p' | LC_ALL=C sort -u
    ) || :
}

# end_marked MARK: every process marked with MARK ends: TERM, then KILL to what is left after 5
# seconds (at times lxqt-panel lingers once its display is gone).
end_marked() {
    ending=$1
    nothing_marked() {
        [ -z "$(marked_pids "$ending")" ]
    }
    nothing_marked && return 0
    # shellcheck disable=SC2046 # one pid a word
    kill -TERM $(marked_pids "$ending") 2>/dev/null || :
    if ! wait_for 5 nothing_marked; then
        for pid in $(marked_pids "$ending"); do
            echo "killed after 5 seconds: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
        done
        # shellcheck disable=SC2046
        kill -KILL $(marked_pids "$ending") 2>/dev/null || :
        wait_for 5 nothing_marked || echo "could not end: $(marked_pids "$ending")" >&2
    fi
}

# end_hung WHAT PID...: the PIDs, a desktop's processes that stopped answering, end: what each
# of their threads waits in is said first (with gdb installed, each thread's calls, innermost
# first), then TERM, and KILL to what is left after 5 seconds.
end_hung() {
    hung_what=$1
    shift
    for pid in "$@"; do
        waits=
        for task in /proc/"$pid"/task/*; do
            waits="$waits $(cat "$task/wchan" 2>/dev/null || :)"
        done
        echo "note: $hung_what (pid $pid) hangs; its threads wait in:$waits"
        ! command -v gdb >/dev/null ||
            timeout 60 gdb -batch -p "$pid" -ex 'thread apply all bt 16' 2>/dev/null | awk '
                /^Thread / { if (calls != "") print calls; calls = "note: thread " $2 ":"; next }
                /^#/ { calls = calls " " ($3 == "in" ? $4 : $2) }
                END { if (calls != "") print calls }' || :
    done
    kill "$@" 2>/dev/null || :
    wait_for 5 ended "$@" || kill -KILL "$@" 2>/dev/null || :
    wait_for 10 ended "$@" || fail "$hung_what did not end, even killed"
}

# ended PID...: every PID has ended: gone, or a zombie that nobody has waited for yet.
ended() {
    for ended_pid in "$@"; do
        case $(sed 's/.*) \([A-Za-z]\).*/\1/' "/proc/$ended_pid/stat" 2>/dev/null) in
        "" | Z) ;;
        *) return 1 ;;
        esac
    done
}

# run_marked COMMAND...: COMMAND in a session of its own, it and all it starts under a mark of
# their own, so that also what left the process group is ended when it returns (and, should the
# test be stopped first, with the test). Returns COMMAND's status.
run_marked() {
    test_marks=$((test_marks + 1))
    marked_mark=$test_mark/$test_marks
    QUIBBETIZER_TEST_MARK=$marked_mark setsid "$@" &
    marked_leader=$!
    marked_status=0
    wait "$marked_leader" || marked_status=$?
    kill -TERM -- "-$marked_leader" 2>/dev/null || :
    end_marked "$marked_mark"
    return "$marked_status"
}

test_end() {
    test_status=$?
    trap - EXIT
    end_tracked
    end_marked "$test_mark"
    eval "$test_at_end"
    exit "$test_status"
}
trap test_end EXIT
trap 'exit 1' HUP INT TERM

# --- Checks and fixtures --------------------------------------------------------------------

# one_package DIR: the full path of the one Debian package of ours in DIR; fails when there are
# none or several.
one_package() {
    set -- "$1"/quibbetizer_*.deb
    [ $# = 1 ] && [ -f "$1" ] || fail "expected one package in ${1%/*}, found: $*"
    echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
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
# it and stopped with it (the desktop's by PartOf=, ours by its display watch, beside SERVICE,
# unless the desktop's runs too), and a run stops with either, cleanly, so that without a
# display nothing runs and nothing fails. A run is no client of the desktop's session manager.
expect_session_units() {
    sessions="graphical-session.target quibbetizer-session.target"
    expect_line "$1" "PartOf=$sessions"
    expect_line "$2" "PartOf=graphical-session.target"
    for unit in "$1" "$2"; do
        expect_line "$unit" "After=$sessions"
    done
    watch=${1%/*}/quibbetizer-display.service
    grep -q 'stop --no-block larkspin\.timer' "$watch" ||
        fail "$watch does not stop the timer with the session"
    expect_line "$1" "UnsetEnvironment=SESSION_MANAGER"
    expect_line "$2" "WantedBy=$sessions"
    expect_line "$1" "SuccessExitStatus=SIGTERM"
    if grep -q '^WantedBy=timers\.target' "$2"; then fail "$2 is still started without a session"; fi
}

# shellcheck source=display.sh
. "$testing_dir/display.sh"
# shellcheck source=show.sh
. "$testing_dir/show.sh"
# shellcheck source=desktop.sh
. "$testing_dir/desktop.sh"
# shellcheck source=user_manager.sh
. "$testing_dir/user_manager.sh"
