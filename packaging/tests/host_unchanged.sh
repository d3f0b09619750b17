#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The suite leaves the machine as it found it. `record` runs before every other test and notes
# the installed packages (dpkg-query), /etc/passwd and /etc/group, and the processes whose user
# is in neither; `compare` runs after all of them and fails, naming each change, when a package
# was installed, removed or changed, a user or group added, removed or changed, a process of a
# user no longer in /etc/passwd appeared, or a process started by a test is still running: every
# test runs with the suite's mark MARK in its environment, QUIBBETIZER_TEST_MARK=MARK, which its
# children inherit, or a mark below it (testing/test_lib.sh; those started with a cleared
# environment are not seen; a throwaway root ends all of its own).
# Usage: host_unchanged.sh record STATE_DIR
#        host_unchanged.sh compare STATE_DIR MARK
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
[ $# -ge 2 ] || fail "usage: host_unchanged.sh record|compare STATE_DIR [MARK]"
action=$1 state=$2

packages() {
    if command -v dpkg-query >/dev/null; then
        dpkg-query -W -f='${binary:Package} ${Version} ${Status}\n' | LC_ALL=C sort
    fi
}

# Processes whose real user has no line in /etc/passwd: "PID START UID COMMAND", START being
# the time since boot that it started at, so a new process with an old one's PID differs.
# Those in a PID namespace below this one (several PIDs on the NSpid line) are in a throwaway
# root, whose users are its own and whose processes end with it.
userless_processes() {
    cut -d: -f3 /etc/passwd | LC_ALL=C sort -u >"$state/uids"
    for dir in /proc/[0-9]*; do
        uid=$(awk '/^Uid:/ { uid = $2 } /^NSpid:/ { nested = NF > 2 }
            END { if (!nested) print uid }' "$dir/status" 2>/dev/null) || continue
        [ -n "$uid" ] || continue
        grep -qxF "$uid" "$state/uids" && continue
        start=$(sed 's/.*) //' "$dir/stat" 2>/dev/null | cut -d' ' -f20) || continue
        printf '%s %s %s %s\n' "${dir#/proc/}" "$start" "$uid" "$(cat "$dir/comm" 2>/dev/null)"
    done | LC_ALL=C sort
}

# lines_only_in A B: the lines of file A that B lacks.
lines_only_in() {
    LC_ALL=C sort "$1" >"$1.sorted"
    LC_ALL=C sort "$2" >"$2.sorted"
    LC_ALL=C comm -23 "$1.sorted" "$2.sorted"
}

case $action in
record)
    fresh_dir "$state"
    packages >"$state/packages"
    cp /etc/passwd "$state/passwd"
    cp /etc/group "$state/group"
    userless_processes >"$state/userless"
    echo "recorded: $(wc -l <"$state/packages") packages, $(wc -l <"$state/passwd") users," \
        "$(wc -l <"$state/group") groups"
    ;;
compare)
    [ $# = 3 ] || fail "usage: host_unchanged.sh compare STATE_DIR MARK"
    suite=$3
    [ -f "$state/packages" ] || fail "nothing was recorded in $state"
    mkdir -p "$state/now"
    packages >"$state/now/packages"
    cp /etc/passwd "$state/now/passwd"
    cp /etc/group "$state/now/group"
    userless_processes >"$state/now/userless"
    {
        lines_only_in "$state/packages" "$state/now/packages" | sed 's/^/package before, not now: /'
        lines_only_in "$state/now/packages" "$state/packages" | sed 's/^/package now, not before: /'
        for file in passwd group; do
            lines_only_in "$state/$file" "$state/now/$file" | sed "s|^|/etc/$file before, not now: |"
            lines_only_in "$state/now/$file" "$state/$file" | sed "s|^|/etc/$file now, not before: |"
        done
        lines_only_in "$state/now/userless" "$state/userless" |
            sed 's/^\([0-9]*\) [0-9]* \([0-9]*\) \(.*\)/process \1 (\3) of user \2, who is not in \/etc\/passwd/'
        # This script and what it starts do not carry the suite's mark: only the tests do.
        for pid in $(marked_pids "$suite"); do
            printf 'process %s (%s) started by a test is still running: %s\n' "$pid" \
                "$(cat "/proc/$pid/comm" 2>/dev/null)" "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
        done
    } >"$state/changes"
    if [ -s "$state/changes" ]; then
        cat "$state/changes" >&2
        fail "the tests changed this machine ($(wc -l <"$state/changes") changes, above)"
    fi
    echo "PASS: the packages, users, groups and processes are as before the tests"
    ;;
*) fail "usage: host_unchanged.sh record|compare STATE_DIR [MARK]" ;;
esac
