#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the tarball with CPack and checks that it holds the folder's programs but no database
# and no file naming the folder it was staged in; then unpacks it into one stable folder as the
# README does, runs its setup, saves a list, unpacks it again over the folder (an upgrade) and
# checks that the list is still there.
# Usage: package_tarball_test.sh CPACK BUILD_DIR WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
cpack=$1 build=$2 work=$3

command -v sqlite3 >/dev/null || skip "sqlite3 is not installed (Debian package sqlite3)"
fresh_dir "$work"
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" ||
    fail "cpack failed: $(cat "$work/cpack.log")"
set -- "$work"/out/Quibbetizer-*.tar.gz
[ $# = 1 ] && [ -f "$1" ] || fail "expected one tarball in $work/out, found: $*"
tarball=$1

tar -tzf "$tarball" | sed 's|^[^/]*/||; /^$/d; /\/$/d' | sort >"$work/contents"
expected="Larkspin!
Quibbet!
libexec/make_picture_database
libexec/new-picture
libexec/quibbetizer-display-watch
libexec/quibbetizer-session
quibbetizer-setup
quibbetizer-show
share/icons/hicolor/scalable/apps/quibbetizer.svg
share/man/man1/quibbetizer-show.1
share/quibbetizer/example.quibbetizer.Larkspin.desktop.in
share/quibbetizer/example.quibbetizer.Quibbet.desktop.in
share/quibbetizer/example.quibbetizer.Session.desktop.in
share/quibbetizer/larkspin.service.in
share/quibbetizer/larkspin.timer
share/quibbetizer/quibbetizer-display.service.in
share/quibbetizer/quibbetizer-session.target"
printf '%s\n' "$expected" | sort >"$work/expected"
diff "$work/expected" "$work/contents" >"$work/contents.diff" ||
    fail "the tarball holds other files than expected: $(cat "$work/contents.diff")"

folder="$work/a home/.local/opt/Quibbetizer"
mkdir -p "$folder"
tar -xzf "$tarball" -C "$folder" --strip-components=1
sh "$folder/quibbetizer-setup"
expect_file "$folder/Quibbet!.mdb"
expect_line "$folder/share/systemd/user/larkspin.service" "WorkingDirectory=$folder"
expect_line "$folder/share/systemd/user/larkspin.service" "ExecStartPost=-\"$folder/quibbetizer-show\""
[ -z "$(saved_list "$folder/Quibbet!.mdb")" ] || fail "the new database is not empty"
save_one_entry "$folder/Quibbet!.mdb" /pictures/kept.bmp

tar -xzf "$tarball" -C "$folder" --strip-components=1
sh "$folder/quibbetizer-setup"
[ "$(saved_list "$folder/Quibbet!.mdb")" = "/pictures/kept.bmp|0" ] ||
    fail "unpacking again lost the saved list"
echo "PASS: $tarball"
