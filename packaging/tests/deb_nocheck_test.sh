#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The package builds with DEB_BUILD_OPTIONS=nocheck too, as a build daemon asked to skip the
# tests builds it: no test is built or run, and the package is the very one the build with its
# tests made (deb_package_test), byte for byte.
# Usage: deb_nocheck_test.sh SOURCE_DIR CHECKED_PACKAGE_DIR WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
source=$1 checked=$2 work=$3

need_tools dpkg-buildpackage dh cmp
checked_deb=$(one_package "$checked")
fresh_dir "$work"
DEB_BUILD_OPTIONS=nocheck sh "$source/packaging/build-deb.sh" "$work/out" >"$work/build.log" 2>&1 ||
    fail "build-deb.sh with nocheck failed: $(tail -n 30 "$work/build.log")"
deb=$(tail -n 1 "$work/build.log")
expect_file "$deb"
log="$work/out/build-deb.log"
if grep -q 'tests passed\|Test *#\|_test\.cpp' "$log"; then
    fail "with nocheck the build still built or ran tests: $(grep 'tests passed\|Test *#\|_test\.cpp' "$log" | head -n 5)"
fi
cmp "$checked_deb" "$deb" ||
    fail "the package built with nocheck differs from the one built with its tests"
echo "PASS: with nocheck no test is built or run, and the package is the same: $deb"
