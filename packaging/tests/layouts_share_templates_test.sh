#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The package's desktop entry and user service and each installed or set-up folder's are made
# from one template each: line by line they are the same, but for the lines that name where
# the programs are (and the service's manual, which the folder does not ship).
# Usage: layouts_share_templates_test.sh PACKAGE_FILES_DIR FOLDER...
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
package=$1
shift

# without_place FILE: FILE without the lines that name the folder or the package's launchers.
without_place() {
    grep -vE '^(Exec|Path|Icon|WorkingDirectory|ExecStart|ExecStartPost|ExecCondition|Documentation)=' "$1"
}

compare=$(mktemp -d)
at_end 'rm -rf "$compare"'
checked=0
for folder in "$@"; do
    for file in applications/example.quibbetizer.Quibbet.desktop \
        applications/example.quibbetizer.Larkspin.desktop systemd/user/larkspin.service \
        autostart/example.quibbetizer.Session.desktop systemd/user/quibbetizer-display.service; do
        ours="$folder/share/$file"
        theirs="$package/$(basename "$file")"
        expect_file "$ours"
        expect_file "$theirs"
        ! grep -n '@QUIBBETIZER_[A-Z_]*@$' "$theirs" || fail "$theirs: a placeholder is left"
        without_place "$theirs" >"$compare/theirs"
        without_place "$ours" >"$compare/ours"
        diff -u "$compare/theirs" "$compare/ours" >"$compare/diff" ||
            fail "$ours and $theirs differ in more than the folder: $(cat "$compare/diff")"
        checked=$((checked + 1))
    done
done
[ "$checked" -gt 0 ] || fail "no folder given"
echo "PASS: $checked files are the package's, but for where the programs are"
