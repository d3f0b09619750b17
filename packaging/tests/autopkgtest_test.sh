#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The package's autopkgtest (debian/tests/control), run by Debian's own runner on the source
# package and the package that deb_package_test built, as root in a throwaway root (its null
# testbed is that copy of this machine, where it installs the package and the tests' Depends):
# the source package declares the test suite, and no test fails. Prints autopkgtest's summary.
# Usage: autopkgtest_test.sh PACKAGE_DIR WORK_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
packages=$1 work=$2

need_tools autopkgtest apt-get
[ "$(id -u)" = 0 ] || skip "the testbed installs the package: it needs root, in a throwaway root"
deb=$(one_package "$packages")
dsc=$(dirname "$deb")/$(basename "$deb" | sed 's/_[^_]*\.deb$/.dsc/')
expect_file "$dsc"
grep -qx 'Testsuite: autopkgtest' "$dsc" || fail "$dsc declares no autopkgtest"
fresh_dir "$work"
work=$(cd "$work" && pwd)

# The copy's first process reaps what the tests leave to it (a killed tool's zombie): a shell
# that waits for autopkgtest does, autopkgtest itself would not. Its network is its own, as a
# testbed's is: the desktops it starts name sockets in the abstract namespace by their pids,
# which repeat from one PID namespace to the next.
status=0
# shellcheck disable=SC2016 # expanded by the inner shell
sh "$here/throwaway_root.sh" --own-network --keep "$(dirname "$deb")" --keep "$work" \
    sh -c 'autopkgtest "$@"; exit "$?"' sh --output-dir "$work/out" "$deb" "$dsc" -- null \
    >"$work/autopkgtest.log" 2>&1 || status=$?
summary="$work/out/summary"
[ -s "$summary" ] ||
    fail "autopkgtest (status $status) wrote no summary: $(tail -n 40 "$work/autopkgtest.log")"
echo "autopkgtest, status $status:"
cat "$summary"
# 0: all passed; 2: some skipped. Any other status is a failure or a broken testbed.
# The root groups need an isolated testbed, which Debian 13's null runner no longer claims to
# be: there autopkgtest skips them (deb_install_test and user_manager_timer_test run the same
# checks in the suite all the same).
case $status in
0 | 2) ;;
*) fail "autopkgtest failed (status $status): $(grep -B 30 -E ' (FAIL|ERROR)' "$work/autopkgtest.log" | tail -n 60)
the failed tests' own words: $(grep -h -E '^FAIL|failed \(status' "$work/out/"*-stderr 2>/dev/null)" ;;
esac
if grep -qv -E '^[^ ]+ +(PASS|SKIP)' "$summary"; then fail "a test neither passed nor was skipped"; fi
for group in launchers quibbetizer-show real-desktops user-manager; do
    grep -q "^$group " "$summary" || fail "the group $group did not run"
done
echo "PASS: $(grep -c ' PASS' "$summary" || true) groups passed, $(grep -c ' SKIP' "$summary" || true) skipped"
