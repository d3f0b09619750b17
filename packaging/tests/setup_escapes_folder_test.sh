#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs quibbetizer-setup in folders with awkward names and checks each line that names the
# folder against its escaping written out by hand:
#   plain: a space, a dollar, a percent sign, a backquote and "!"; all files are written, the
#   service running quibbetizer-show after Larkspin!, the session's autostart entry and the
#   watch of its display naming the folder's helpers.
#   quoted: both quotes and a backslash; systemd cannot start a program there, so only the
#   desktop entries for the menu are written (no units, and no autostart entry that would
#   start them), and setup says why.
#   moved: the plain folder moved elsewhere; a second setup names only the new place.
# Usage: setup_escapes_folder_test.sh SETUP_SCRIPT MAKE_DATABASE LARKSPIN WORK_DIR SHOW_SCRIPT
#        SESSION_SCRIPT PACKAGING_DIR
# Leaves the folders under WORK_DIR/odd for the validation tests.
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
setup=$1 make_database=$2 larkspin=$3 work=$4 show=$5 session=$6 packaging=$7
timer=$packaging/systemd/larkspin.timer

fresh_dir "$work/odd"
base="$work/odd"
# The lines below give the folders' names escaped by hand; the build path before them is
# escaped here: quoted in an Exec line, a backslash before "`" and "$", doubled as a desktop
# entry string, and "%" doubled, as in a systemd setting. A build path with a quote or a
# backslash would need more, and there systemd starts nothing: the plain folder would get no
# units either.
case $base in
*[\"\'\\]* | *[[:cntrl:]]*) skip "systemd cannot start a program under $base (a quote, a backslash or a control character)" ;;
esac
base_exec=$(printf '%s\n' "$base" | sed 's/[`$]/\\\\&/g; s/%/%%/g')
base_unit=$(printf '%s\n' "$base" | sed 's/%/%%/g')

# make_folder PATH: a folder as the install leaves it, with Larkspin! standing in for Quibbet!
# and the display watch, which only have to be there.
make_folder() {
    mkdir -p "$1/libexec" "$1/share/quibbetizer"
    cp "$setup" "$1/quibbetizer-setup"
    cp "$packaging"/systemd/* "$packaging"/desktop/*.desktop.in "$1/share/quibbetizer/"
    cp "$make_database" "$1/libexec/make_picture_database"
    cp "$session" "$1/libexec/quibbetizer-session"
    cp "$larkspin" "$1/libexec/quibbetizer-display-watch"
    cp "$larkspin" "$1/Larkspin!"
    cp "$larkspin" "$1/Quibbet!"
    cp "$show" "$1/quibbetizer-show"
}

plain="$base/"'a b$c%d`e!'
make_folder "$plain"
sh "$plain/quibbetizer-setup"
expect_file "$plain/Quibbet!.mdb"
desktop="$plain/share/applications/example.quibbetizer.Quibbet.desktop"
expect_line "$desktop" 'Exec="'"$base_exec"'/a b\\$c%%d\\`e!/Quibbet!"'
expect_line "$desktop" 'Path='"$base"'/a b$c%d`e!'
expect_line "$desktop" 'Icon='"$base"'/a b$c%d`e!/share/icons/hicolor/scalable/apps/quibbetizer.svg'
expect_line "$desktop" 'Keywords=wallpaper;background;desktop;picture;bitmap;'
notice="$plain/share/applications/example.quibbetizer.Larkspin.desktop"
expect_line "$notice" 'Exec="'"$base_exec"'/a b\\$c%%d\\`e!/Larkspin!"'
expect_line "$notice" 'Path='"$base"'/a b$c%d`e!'
expect_line "$notice" 'NoDisplay=true'
service="$plain/share/systemd/user/larkspin.service"
expect_line "$service" 'ExecStart="'"$base_unit"'/a b$c%%d`e!/Larkspin!"'
expect_line "$service" 'WorkingDirectory='"$base_unit"'/a b$c%%d`e!'
expect_line "$service" 'ExecStartPost=-"'"$base_unit"'/a b$c%%d`e!/quibbetizer-show"'
expect_line "$service" 'ExecCondition="'"$base_unit"'/a b$c%%d`e!/libexec/quibbetizer-display-watch" --check'
expect_line "$plain/share/systemd/user/quibbetizer-display.service" \
    'ExecStart="'"$base_unit"'/a b$c%%d`e!/libexec/quibbetizer-display-watch"'
cmp -s "$plain/share/systemd/user/quibbetizer-session.target" \
    "$packaging/systemd/quibbetizer-session.target" || fail "the session target is not the package's"
autostart="$plain/share/autostart/example.quibbetizer.Session.desktop"
expect_line "$autostart" 'Exec="'"$base_exec"'/a b\\$c%%d\\`e!/libexec/quibbetizer-session"'
expect_line "$autostart" 'X-systemd-skip=true'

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
for file in systemd/user/larkspin.service systemd/user/quibbetizer-display.service \
    autostart/example.quibbetizer.Session.desktop; do
    [ ! -e "$quoted/share/$file" ] || fail "$file written for $quoted"
done
desktop="$quoted/share/applications/example.quibbetizer.Quibbet.desktop"
expect_line "$desktop" 'Exec="'"$base_exec"'/a \\"b'"'"'c\\\\d/Quibbet!"'
expect_line "$desktop" 'Path='"$base"'/a "b'"'"'c\\d'
notice="$quoted/share/applications/example.quibbetizer.Larkspin.desktop"
expect_line "$notice" 'Exec="'"$base_exec"'/a \\"b'"'"'c\\\\d/Larkspin!"'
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
expect_line "$desktop" 'Exec="'"$base_exec"'/moved & | @QUIBBETIZER_ICON@/Quibbet!"'
expect_line "$desktop" 'Path='"$base"'/moved & | @QUIBBETIZER_ICON@'
expect_line "$service" 'ExecStart="'"$base_unit"'/moved & | @QUIBBETIZER_ICON@/Larkspin!"'
expect_line "$service" 'WorkingDirectory='"$base_unit"'/moved & | @QUIBBETIZER_ICON@'
! grep -F 'a b$c' "$desktop" "$service" || fail "the moved folder's files name the old place"
cmp -s "$moved/share/systemd/user/larkspin.timer" "$timer" || fail "the moved folder's timer changed"
echo "PASS: $plain, $quoted and $moved"
