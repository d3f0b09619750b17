#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the user units that the install and setup tests left with `systemd-analyze --user
# verify`, which also finds a Larkspin! that ExecStart names wrongly; that the service gives up
# a run after a few minutes (a oneshot service waits for ever by default, so an error box that
# nobody answers would hold back every later run of the timer); that both belong to the
# graphical session; and that the timer and the session target are the package's. The session's
# display watch and target are verified with them.
# Usage: systemd_units_valid_test.sh PACKAGE_TIMER PARENT...
# (the folders in each PARENT are looked at)
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
package_timer=$1
shift

command -v systemd-analyze >/dev/null || skip "systemd-analyze is not installed (Debian package systemd)"
# A runtime folder of its own, so that no user session is needed: short, as the sockets of
# the units verify reads must fit in one, whatever the build path.
runtime=$(mktemp -d /tmp/quibbetizer-units-XXXXXX)
at_end 'rm -rf "$runtime"'
chmod 700 "$runtime"
checked=0
for parent in "$@"; do
    for service in "$parent"/*/share/systemd/user/larkspin.service; do
        [ -e "$service" ] || continue
        units=${service%/*}
        report=$(XDG_RUNTIME_DIR="$runtime" systemd-analyze --user verify \
            "$service" "${service%.service}.timer" "$units/quibbetizer-display.service" \
            "$units/quibbetizer-session.target" 2>&1) || fail "$report"
        [ -z "$report" ] || fail "$report"
        start_timeout_ok "$service" || fail "$service has no start timeout of a few minutes"
        expect_session_units "$service" "${service%.service}.timer"
        cmp -s "${service%.service}.timer" "$package_timer" ||
            fail "${service%.service}.timer is not the package's $package_timer"
        cmp -s "$units/quibbetizer-session.target" "${package_timer%/*}/quibbetizer-session.target" ||
            fail "$units/quibbetizer-session.target is not the package's"
        echo "valid: $service"
        checked=$((checked + 1))
    done
done
[ "$checked" -gt 0 ] || fail "no units found in $*"
echo "PASS: $checked pairs of units"
