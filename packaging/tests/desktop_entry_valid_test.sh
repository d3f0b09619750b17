#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the desktop entries that the install and setup tests left with desktop-file-validate
# (Debian package desktop-file-utils); any error, warning or hint fails.
# Usage: desktop_entry_valid_test.sh PARENT... (the folders in each PARENT are looked at)
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"

command -v desktop-file-validate >/dev/null ||
    skip "desktop-file-validate is not installed (Debian package desktop-file-utils)"
checked=0
for parent in "$@"; do
    for entry in "$parent"/*/share/applications/*.desktop "$parent"/*/share/autostart/*.desktop; do
        [ -e "$entry" ] || continue
        report=$(desktop-file-validate "$entry" 2>&1) || fail "$report"
        [ -z "$report" ] || fail "$report"
        echo "valid: $entry"
        checked=$((checked + 1))
    done
done
[ "$checked" -gt 0 ] || fail "no desktop entry found in $*"
echo "PASS: $checked desktop entries"
