#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs with DESTDIR: every file, the database too, lands under DESTDIR, while the desktop
# entry and the units name the prefix the folder will have once it is moved into place.
# Usage: install_destdir_test.sh CMAKE BUILD_DIR WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
cmake=$1 build=$2 work=$3

fresh_dir "$work"
prefix=/opt/Quibbetizer-destdir-test
staged="$work/stage$prefix"

DESTDIR="$work/stage" "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"
[ ! -e "$prefix" ] || fail "the install wrote outside DESTDIR, into $prefix"
expect_file "$staged/Quibbet!.mdb"
expect_program "$staged/Larkspin!"
expect_program "$staged/quibbetizer-show"
expect_line "$staged/share/systemd/user/larkspin.service" "WorkingDirectory=$prefix"
expect_line "$staged/share/systemd/user/larkspin.service" "ExecStart=\"$prefix/Larkspin!\""
expect_line "$staged/share/systemd/user/larkspin.service" "ExecStartPost=-\"$prefix/quibbetizer-show\""
desktop="$staged/share/applications/example.quibbetizer.Quibbet.desktop"
expect_line "$desktop" "Path=$prefix"
expect_line "$desktop" "Exec=\"$prefix/Quibbet!\""
expect_line "$desktop" "Icon=$prefix/share/icons/hicolor/scalable/apps/quibbetizer.svg"
echo "PASS: staged under $work/stage for $prefix"
