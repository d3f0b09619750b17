#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs into a fresh folder, checks the layout and that the programs are stripped, saves a list into the folder's database with
# sqlite3, installs again over it and checks that the list is still there.
# Usage: install_keeps_list_test.sh CMAKE BUILD_DIR WORK_DIR
# Leaves the installed folder at WORK_DIR/Quibbetizer folder! for the validation tests.
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
cmake=$1 build=$2 work=$3

command -v sqlite3 >/dev/null || skip "sqlite3 is not installed (Debian package sqlite3)"
command -v readelf >/dev/null || skip "readelf is not installed (Debian package binutils)"
fresh_dir "$work"
folder="$work/Quibbetizer folder!"
database="$folder/Quibbet!.mdb"

"$cmake" --install "$build" --prefix "$folder" >"$work/first-install.log"
expect_program "$folder/Larkspin!"
expect_program "$folder/quibbetizer-setup"
expect_program "$folder/quibbetizer-show"
expect_file "$folder/share/man/man1/quibbetizer-show.1"
expect_program "$folder/libexec/make_picture_database"
expect_program "$folder/libexec/quibbetizer-session"
expect_program "$folder/libexec/quibbetizer-display-watch"
expect_file "$folder/share/icons/hicolor/scalable/apps/quibbetizer.svg"
for program in "$folder"/*! "$folder/libexec/make_picture_database" \
    "$folder/libexec/quibbetizer-display-watch"; do
    if readelf --section-headers "$program" | grep -q '\.symtab'; then
        fail "$program is not stripped"
    fi
done
expect_line "$folder/share/systemd/user/larkspin.service" "WorkingDirectory=$folder"
expect_line "$folder/share/systemd/user/larkspin.service" "ExecStart=\"$folder/Larkspin!\""
expect_line "$folder/share/systemd/user/larkspin.service" "ExecStartPost=-\"$folder/quibbetizer-show\""
expect_session_units "$folder/share/systemd/user/larkspin.service" "$folder/share/systemd/user/larkspin.timer"
expect_line "$folder/share/systemd/user/quibbetizer-display.service" \
    "ExecStart=\"$folder/libexec/quibbetizer-display-watch\""
expect_file "$folder/share/systemd/user/quibbetizer-session.target"
expect_line "$folder/share/autostart/example.quibbetizer.Session.desktop" \
    "Exec=\"$folder/libexec/quibbetizer-session\""
desktop="$folder/share/applications/example.quibbetizer.Quibbet.desktop"
expect_program "$folder/Quibbet!"
expect_line "$desktop" "Path=$folder"
expect_line "$desktop" "Exec=\"$folder/Quibbet!\""
# Its action New Picture Now runs the folder's own run.
expect_line "$desktop" "Exec=\"$folder/libexec/new-picture\""
expect_program "$folder/libexec/new-picture"

expect_file "$database"
[ -z "$(saved_list "$database")" ] || fail "a new install's database is not empty"
save_one_entry "$database" "/home/someone/Pictures/saved list.bmp"

"$cmake" --install "$build" --prefix "$folder" >"$work/second-install.log"
[ "$(saved_list "$database")" = "/home/someone/Pictures/saved list.bmp|0" ] ||
    fail "installing again lost the saved list: $(saved_list "$database")"
echo "PASS: the list saved in $database outlived a second install"
