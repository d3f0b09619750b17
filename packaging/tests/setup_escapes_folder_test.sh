#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs quibbetizer-setup in folders with awkward names and checks each line that names the
# folder against its escaping written out by hand:
#   plain: a space, a dollar, a percent sign, a backquote and "!"; all files are written, the
#   service running quibbetizer-show after Larkspin!.
#   quoted: both quotes and a backslash; systemd cannot start a program there, so only the
#   desktop entry is written, and setup says why.
#   moved: the plain folder moved elsewhere; a second setup names only the new place.
# Usage: setup_escapes_folder_test.sh SETUP_SCRIPT MAKE_DATABASE LARKSPIN WORK_DIR SHOW_SCRIPT
#        TIMER SERVICE_TEMPLATE DESKTOP_TEMPLATE
# Leaves the folders under WORK_DIR/odd for the validation tests.
set -eu
lib_dir=$(dirname "$0")
. "$lib_dir/test_lib.sh"
setup=$1 make_database=$2 larkspin=$3 work=$4 show=$5 timer=$6 service_template=$7
desktop_template=$8

fresh_dir "$work/odd"
case $work in
*[!A-Za-z0-9/._+-]*) skip "the expected lines below assume a plain build path, not $work" ;;
esac
base="$work/odd"

# make_folder PATH: a folder as the install leaves it, with Larkspin! standing in for Quibbet!,
# which only has to be there.
make_folder() {
    mkdir -p "$1/libexec" "$1/share/quibbetizer"
    cp "$setup" "$1/quibbetizer-setup"
    cp "$timer" "$1/share/quibbetizer/larkspin.timer"
    cp "$service_template" "$desktop_template" "$(dirname "$desktop_template")/example.quibbetizer.Larkspin.desktop.in" \
        "$1/share/quibbetizer/"
    cp "$make_database" "$1/libexec/make_picture_database"
    cp "$larkspin" "$1/Larkspin!"
    cp "$larkspin" "$1/Quibbet!"
    cp "$show" "$1/quibbetizer-show"
}

plain="$base/"'a b$c%d`e!'
make_folder "$plain"
sh "$plain/quibbetizer-setup"
expect_file "$plain/Quibbet!.mdb"
desktop="$plain/share/applications/example.quibbetizer.Quibbet.desktop"
expect_line "$desktop" 'Exec="'"$base"'/a b\\$c%%d\\`e!/Quibbet!"'
expect_line "$desktop" 'Path='"$base"'/a b$c%d`e!'
expect_line "$desktop" 'Icon='"$base"'/a b$c%d`e!/share/icons/hicolor/scalable/apps/quibbetizer.svg'
expect_line "$desktop" 'Keywords=wallpaper;background;desktop;picture;bitmap;'
notice="$plain/share/applications/example.quibbetizer.Larkspin.desktop"
expect_line "$notice" 'Exec="'"$base"'/a b\\$c%%d\\`e!/Larkspin!"'
expect_line "$notice" 'Path='"$base"'/a b$c%d`e!'
expect_line "$notice" 'NoDisplay=true'
service="$plain/share/systemd/user/larkspin.service"
expect_line "$service" 'ExecStart="'"$base"'/a b$c%%d`e!/Larkspin!"'
expect_line "$service" 'WorkingDirectory='"$base"'/a b$c%%d`e!'
expect_line "$service" 'ExecStartPost=-"'"$base"'/a b$c%%d`e!/quibbetizer-show"'

# A second run leaves the database alone and writes the same files again.
cp "$plain/Quibbet!.mdb" "$work/first.mdb"
cp "$desktop" "$work/first.desktop"
sh "$plain/quibbetizer-setup"
cmp -s "$plain/Quibbet!.mdb" "$work/first.mdb" || fail "a second setup changed the database"
cmp -s "$desktop" "$work/first.desktop" || fail "a second setup wrote another desktop entry"

quoted="$base/"'a "b'"'"'c\d'
make_folder "$quoted"
sh "$quoted/quibbetizer-setup" 2>"$work/quoted.log"
grep -q "no systemd units" "$work/quoted.log" || fail "setup did not say why it wrote no units"
[ ! -e "$quoted/share/systemd/user/larkspin.service" ] || fail "units written for $quoted"
desktop="$quoted/share/applications/example.quibbetizer.Quibbet.desktop"
expect_line "$desktop" 'Exec="'"$base"'/a \\"b'"'"'c\\\\d/Quibbet!"'
expect_line "$desktop" 'Path='"$base"'/a "b'"'"'c\\d'
notice="$quoted/share/applications/example.quibbetizer.Larkspin.desktop"
expect_line "$notice" 'Exec="'"$base"'/a \\"b'"'"'c\\\\d/Larkspin!"'
expect_line "$notice" 'Icon='"$base"'/a "b'"'"'c\\d/share/icons/hicolor/scalable/apps/quibbetizer.svg'

if sh "$plain/quibbetizer-setup" --folder relative/path 2>/dev/null; then
    fail "setup took a relative folder"
fi

# The installed templates are filled in again with the folder's new place, and nothing of the
# old one is left.
moved="$base/moved & | @QUIBBETIZER_ICON@"
cp -R "$plain" "$moved"
sh "$moved/quibbetizer-setup"
desktop="$moved/share/applications/example.quibbetizer.Quibbet.desktop"
service="$moved/share/systemd/user/larkspin.service"
expect_line "$desktop" 'Exec="'"$base"'/moved & | @QUIBBETIZER_ICON@/Quibbet!"'
expect_line "$desktop" 'Path='"$base"'/moved & | @QUIBBETIZER_ICON@'
expect_line "$service" 'ExecStart="'"$base"'/moved & | @QUIBBETIZER_ICON@/Larkspin!"'
expect_line "$service" 'WorkingDirectory='"$base"'/moved & | @QUIBBETIZER_ICON@'
! grep -F 'a b$c' "$desktop" "$service" || fail "the moved folder's files name the old place"
cmp -s "$moved/share/systemd/user/larkspin.timer" "$timer" || fail "the moved folder's timer changed"
echo "PASS: $plain, $quoted and $moved"
