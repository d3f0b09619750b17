#!/bin/sh
# Checks the user units that the install and setup tests left with `systemd-analyze --user
# verify`, which also finds a Larkspin! that ExecStart names wrongly.
# Usage: systemd_units_valid_test.sh WORK_DIR PARENT... (the folders in each PARENT are looked at)
set -eu
. "$(dirname "$0")/test_lib.sh"
work=$1
shift

command -v systemd-analyze >/dev/null || skip "systemd-analyze is not installed (Debian package systemd)"
# A runtime folder of its own, so that no user session is needed.
fresh_dir "$work/runtime"
chmod 700 "$work/runtime"
checked=0
for parent in "$@"; do
    for service in "$parent"/*/share/systemd/user/larkspin.service; do
        [ -e "$service" ] || continue
        report=$(XDG_RUNTIME_DIR="$work/runtime" systemd-analyze --user verify \
            "$service" "${service%.service}.timer" 2>&1) || fail "$report"
        [ -z "$report" ] || fail "$report"
        echo "valid: $service"
        checked=$((checked + 1))
    done
done
[ "$checked" -gt 0 ] || fail "no units found in $*"
echo "PASS: $checked pairs of units"
