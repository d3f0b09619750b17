#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's start command as a new user meets it: scripts/run.sh in a fresh copy of the source
# tree, in a folder whose path holds spaces, with a fresh home that has no list yet, on a real X
# server. Only the installer is a stand-in (what it would install is this machine's already);
# the build is real. The editor's window appears on the list the script made in the data folder;
# closed, it hands over to Larkspin!, which copies the picture saved there, and the script says
# where it is.
# Usage: start_command_test.sh SOURCE_DIR WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
source_dir=$1 work=$2
need_tools Xvfb openbox xdotool xprop sqlite3 convert cmake dbus-daemon

fresh_dir "$work"
work=$(cd "$work" && pwd)
test_folder "$work"
tree="$work/a fresh clone" home="$work/new user's home"
mkdir -p "$home"
"$source_dir/scripts/copy-source.sh" "$tree"
# The stand-in installer only notes what it was asked for.
printf '#!/bin/sh\necho "$*" >>"%s/installer-asked"\n' "$work" >"$tree/scripts/install-deps.sh"

start_xvfb "$work" 800x600 60
start_openbox "$work" 60
start_session_bus "$work"
# As a new user starts it: on the X server, with nothing of the suite's own.
start_in_background "$work/run.log" env -u XDG_DATA_HOME -u QT_QPA_PLATFORM HOME="$home" \
    bash "$tree/scripts/run.sh"
run_pid=$started_pid

# shown TITLE: a window titled TITLE (a pattern) is visible; sets window to its id.
shown() {
    window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$window" ]
}
# editor_window: the editor's window is up (sets window), or scripts/run.sh ended without it.
editor_window() {
    shown 'Quibbetizer! v1\.0 32bit NT' || ended "$run_pid"
}
# A fresh build of the programs on a machine that may be running the rest of the suite.
wait_for 900 editor_window || fail "no editor window in 15 minutes: $(tail -n 20 "$work/run.log")"
if [ -z "$window" ]; then
    status=0
    wait "$run_pid" 2>/dev/null || status=$?
    fail "scripts/run.sh ended with status $status before the editor appeared: $(tail -n 20 "$work/run.log")"
fi
expect_line "$work/installer-asked" run
list=$home/.local/share/Quibbetizer/Quibbet!.mdb
[ "$(sqlite3 -batch "$list" 'SELECT count(*) FROM Quibbetizer')" = 0 ] ||
    fail "the editor runs, but without an empty list at $list"
expect_line "$work/run.log" "The list is $list"
echo "ok: the editor's window appeared, on the new empty list $list"

# A picture saved in that list, as File, Save would; Exit, and OK to "Quiting?".
picture="$home/Pictures/a picture.bmp"
mkdir -p "$home/Pictures"
make_bmp "$picture" orange
save_one_entry "$list" "$picture"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || :
xdotool key --clearmodifiers alt+f x
wait_for 30 shown 'Quiting\?' || fail "File, Exit did not ask to quit: $(tail -n 20 "$work/run.log")"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || :
xdotool key --clearmodifiers shift+Tab space
wait_for 60 ended "$run_pid" || fail "scripts/run.sh did not end after the editor: $(tail -n 20 "$work/run.log")"
status=0
wait "$run_pid" 2>/dev/null || status=$?
target=$home/.local/share/Quibbetizer/Quib.bmp
expect_line "$work/run.log" "The picture is at $target"
cmp -s "$picture" "$target" || fail "Quib.bmp is not the saved picture"
[ "$status" = 0 ] || fail "scripts/run.sh ended with status $status: $(tail -n 20 "$work/run.log")"
echo "PASS: the start command built the programs, opened the editor on a new list and updated the picture"
