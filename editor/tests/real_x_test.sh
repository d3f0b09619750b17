#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The two real programs on a private X server with a window manager: in a fresh folder holding a
# database and two bitmaps, Quibbet! is driven with the mouse and the keyboard as a user would:
# adds, removes, saves (Ctrl+S, Yes) and quits (File, Exit, OK); after each save the table must
# hold what the list shows. Then the same by the keyboard alone: a drive, a folder, two files
# added, one removed, Ctrl+S and the Quit keys. Escape closes the About window, and Enter on a
# folder whose path is too long for the system says so in a box that fits the screen. Larkspin!,
# started there, must copy the bitmap left in the list to Quib.bmp byte for byte. Every window's outer top-left, its frame included, must stand at its
# place in twips.
#
# usage: real_x_test.sh QUIBBET LARKSPIN MAKE_PICTURE_DATABASE [--screenshots FOLDER]
# With --screenshots it also saves editor.png, about.png and updater.png into FOLDER.
# Exits 77 (skipped) when Xvfb, dbus-daemon, openbox, xdotool, xprop, xwininfo or sqlite3 is
# missing.
set -euo pipefail
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"

if [ $# -ne 3 ] && { [ $# -ne 5 ] || [ "$4" != --screenshots ]; }; then
    echo "usage: $0 QUIBBET LARKSPIN MAKE_PICTURE_DATABASE [--screenshots FOLDER]" >&2
    exit 2
fi
# The programs start from another folder, so their paths must not be relative.
quibbet=$(realpath "$1")
larkspin=$(realpath "$2")
make_database=$(realpath "$3")
shots=${5:+$(realpath "$5")}

need_tools Xvfb dbus-daemon openbox xdotool xprop xwininfo sqlite3 timeout
if [ -n "$shots" ] && ! command -v import >/dev/null; then
    echo "FAIL: screenshots need import (imagemagick)" >&2
    exit 1
fi

tmp=$(mktemp -d -t quibbetizer-XXXXXX)
tmp=$(cd "$tmp" && pwd -P)
work=$tmp/Pictures
test_folder "$tmp"

# The id of the visible window titled exactly $1, waiting up to $2 seconds.
find_window() {
    timeout "$2" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

no_window() {
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# Whether process $1 has ended (gone, or a zombie waiting for us).
ended() {
    [ ! -e "/proc/$1/stat" ] || [ "$(sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f1)" = Z ]
}

# Waits up to $2 seconds for background process $1 to end; its exit status goes into $status.
await() {
    wait_for "$2" ended "$1" || fail "process $1 did not end within $2 s"
    status=0
    wait "$1" || status=$?
}

shoot() {
    [ -n "$shots" ] || return 0
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    sleep 0.5
    import -window "$1" -frame "$shots/$2" || fail "cannot take $2"
    echo "saved $shots/$2"
}

# Gives window $1 the focus and types the keys that follow.
keys() {
    local window=$1
    shift
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers "$@"
    sleep 0.2
}

# A 4 x 3 bitmap, 24 bits a pixel: $1 the file, $2 and $3 the two colours of each row (blue,
# green, red as printf escapes).
write_bitmap() {
    {
        printf 'BM\x5a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00'
        printf '\x28\x00\x00\x00\x04\x00\x00\x00\x03\x00\x00\x00\x01\x00\x18\x00'
        printf '\x00\x00\x00\x00\x24\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00'
        printf '\x00\x00\x00\x00\x00\x00\x00\x00'
        for _ in 1 2 3; do
            printf '%b%b%b%b' "$2" "$2" "$3" "$3"
        done
    } >"$1"
}

# Whether the table holds exactly $1: its rows as "Pictures|Number", one a line.
table_holds() {
    rows=$(sqlite3 -cmd '.timeout 2000' "$work/Quibbet!.mdb" \
        "SELECT Pictures || '|' || Number FROM Quibbetizer ORDER BY rowid" 2>&1) || return 1
    [ "$rows" = "$1" ]
}

# Pixels for a length in twips at the editor's scale.
pixels() {
    awk -v t="$1" -v d="$dpi" 'BEGIN { printf "%d", (t * d + (t < 0 ? -720 : 720)) / 1440 }'
}

# Whether window $1's outer top-left, its frame included, stands at $2, $3 twips. The place it
# does stand at goes into $placed.
placed_at() {
    local x y left top
    x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
    # left, right, top, bottom: set by the window manager once it has framed the window
    IFS=', ' read -r left _ top _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
    [ -n "$x" ] && [ -n "$y" ] && [ -n "$left" ] && [ -n "$top" ] || return 1
    placed="$((x - left)),$((y - top))"
    [ "$placed" = "$(pixels "$2"),$(pixels "$3")" ]
}

# Fails unless window $1 (called $2) gets its outer top-left to $3, $4 twips.
check_place() {
    placed=unknown
    wait_for 10 placed_at "$1" "$3" "$4" ||
        fail "$2 has its outer top-left at $placed instead of $(pixels "$3"),$(pixels "$4") ($3, $4 twips)"
    echo "$2 at $placed"
}

# --- the X server and the window manager ---------------------------------------------------
start_xvfb "$tmp" 1024x768 30
start_session_bus "$tmp"
unset QT_QPA_PLATFORM
sanitizer_options "$tmp"

# Openbox keeps minimise and maximise buttons on every window whatever the window asks; this
# title layout shows just the buttons our windows ask for.
mkdir -p "$tmp/openbox"
cat >"$tmp/openbox/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><name>Clearlooks</name><titleLayout>NLC</titleLayout></theme>
</openbox_config>
EOF
start_openbox "$tmp" 30 --config-file "$tmp/openbox/rc.xml"

# --- a folder with the database and two bitmaps-----------------------------------------------
mkdir -p "$work"
"$make_database" "$work/Quibbet!.mdb" >/dev/null || fail "cannot make the database"
write_bitmap "$work/SUNSET.BMP" '\x20\x80\xff' '\x40\x60\xf0' # sunset orange
write_bitmap "$work/TIDES.BMP" '\xc0\x60\x20' '\xa0\x80\x30'  # sea blue
echo "not a picture" >"$work/notes.txt"

# --- the editor -------------------------------------------------------------------------------
(cd "$work" && exec "$quibbet") >"$tmp/quibbet.log" 2>&1 &
editor=$!
track "$editor"
form1=$(find_window 'Quibbetizer! v1\.0 32bit NT' 30) || true
[ -n "$form1" ] || fail "the editor window did not appear"

# Controls sit at fixed places in twips under the menu bar; the window's width gives the scale.
eval "$(xdotool getwindowgeometry --shell "$form1")"
dpi=$(awk -v w="$WIDTH" 'BEGIN { printf "%d", w * 1440 / 9060 + 0.5 }')
menu=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { printf "%d", h - int(2070 * w / 9060 + 0.5) }')
click() {
    local x y
    x=$(awk -v w="$WIDTH" -v t="$1" 'BEGIN { printf "%d", t * w / 9060 + 0.5 }')
    y=$(awk -v w="$WIDTH" -v t="$2" -v m="$menu" -v d="${3:-0}" \
        'BEGIN { printf "%d", m + t * w / 9060 + d + 0.5 }')
    xdotool mousemove --window "$form1" "$x" "$y" click 1
    sleep 0.2
}
check_place "$form1" "the editor window" 1245 2580

# Saves (Ctrl+S, Yes); the table must then hold $1. $2 names what the step checks.
save_expecting() {
    keys "$form1" ctrl+s
    saving=$(find_window 'Saving\?' 20) || true
    [ -n "$saving" ] || fail "Ctrl+S did not ask \"Are You Positive You Want To Save?\""
    keys "$saving" y # No is the default
    wait_for 20 no_window 'Saving\?' || fail "the save question did not go away"
    wait_for 20 table_holds "$1" || fail "$2: the table holds \"$rows\" instead of \"$1\""
    echo "table: ${rows//$'\n'/, }"
}

sleep 1 # File1 reads the folder between events
# File1 lists SUNSET.BMP, then TIDES.BMP; notes.txt is not listed.
click 2400 480 9 # File1's first line
click 4447 727   # Command1, "======>": it hands its focus back to File1 as it turns off
click 4447 1327  # Command2, "<======": nothing is highlighted, so nothing goes
save_expecting "$work/SUNSET.BMP|0" "the entry nobody highlighted stays"
shoot "$form1" editor.png

click 2400 480 9 # File1's first line, then the second by the keyboard
keys "$form1" Down
click 4447 727   # adding walks the list, highlighting its first entry
click 7087 1200  # List1 below its entries, above its scroll bar: the highlight goes
click 4447 1327
save_expecting "$work/SUNSET.BMP|0"$'\n'"$work/TIDES.BMP|1" "with no entry highlighted nothing goes"

click 7087 120 9 # List1's first line
click 4447 1327
save_expecting "$work/TIDES.BMP|0" "the highlighted entry goes"

keys "$form1" alt+f a
about=$(find_window 'About' 20) || true
[ -n "$about" ] || fail "File, About did not show the About window"
check_place "$about" "the About window" 3780 2415
shoot "$about" about.png

# Escape closes it; the Quit keys there ask to quit, and Cancel (the default) keeps both windows.
keys "$about" Escape
wait_for 20 no_window 'About' || fail "Escape did not close the About window"
keys "$form1" alt+f a
about=$(find_window 'About' 20) || true
[ -n "$about" ] || fail "File, About did not show the About window again"
keys "$about" ctrl+q
quitting=$(find_window 'Quiting\?' 20) || true
[ -n "$quitting" ] || fail "the Quit keys in the About window did not ask to quit"
keys "$quitting" Return
wait_for 20 no_window 'Quiting\?' || fail "the quit question did not go away"
[ -n "$(find_window 'About' 5)" ] || fail "Cancel to the quit question closed the About window"
echo "About: Escape closes it, the Quit keys ask to quit"

# Exit with the About window open: one question, OK (Cancel is the default), and both go.
keys "$form1" alt+f x
quitting=$(find_window 'Quiting\?' 20) || true
[ -n "$quitting" ] || fail "File, Exit did not ask \"Are You Sure You Want To Quit?\""
keys "$quitting" shift+Tab space
await "$editor" 20
[ "$status" -eq 0 ] || fail "Quibbet! ended with status $status"

table_holds "$work/TIDES.BMP|0" || fail "after quitting the table holds \"$rows\""

# --- the editor started in a folder that has since been deleted ------------------------------
# The lists start at the nearest folder still there, the pictures' folder; the database is
# still looked for in the deleted one, so Save reports it missing.
mkdir "$work/gone"
(cd "$work/gone" && rmdir "$work/gone" && exec "$quibbet") >"$tmp/quibbet-gone.log" 2>&1 &
editor=$!
track "$editor"
form1=$(find_window 'Quibbetizer! v1\.0 32bit NT' 30) || true
[ -n "$form1" ] || fail "the editor did not start in a deleted folder"
sleep 1
click 2400 480 9 # File1's first line, added twice: the second time it is in the list
click 4447 727
click 2400 480 9
click 4447 727
refused=$(find_window 'No Add\.\.' 20) || true
[ -n "$refused" ] || fail "started in a deleted folder, the editor did not list the pictures' folder"
keys "$refused" Return
keys "$form1" ctrl+s
missing=$(find_window 'Quibbet!' 20) || true
[ -n "$missing" ] || fail "started in a deleted folder, Save did not report the missing database"
keys "$missing" Return
wait_for 20 no_window 'Quibbet!' || fail "the error box did not go away"
keys "$form1" alt+f x
quitting=$(find_window 'Quiting\?' 20) || true
[ -n "$quitting" ] || fail "File, Exit did not ask \"Are You Sure You Want To Quit?\""
keys "$quitting" shift+Tab space
await "$editor" 20
[ "$status" -eq 0 ] || fail "Quibbet! started in a deleted folder ended with status $status"
grep -q '"Quibbet!.mdb" does not exist' "$tmp/quibbet-gone.log" ||
    fail "Save did not say that \"Quibbet!.mdb\" does not exist"
table_holds "$work/TIDES.BMP|0" || fail "the failed Save changed the table to \"$rows\""
echo "started in a deleted folder: lists at $work, Save reports the database missing"

# --- the editor started in a folder whose name is not valid text -----------------------------
# The lists start at the pictures' folder above it, and a box says so.
odd=$work/$'\xff'
mkdir "$odd"
(cd "$odd" && exec "$quibbet") >"$tmp/quibbet-odd.log" 2>&1 &
editor=$!
track "$editor"
sorry=$(find_window 'Sorry\.\.\.' 30) || true
[ -n "$sorry" ] || fail "started in a folder without an exact name, the editor did not say so"
keys "$sorry" Return
wait_for 20 no_window 'Sorry\.\.\.' || fail "the box about the folder's name did not go away"
form1=$(find_window 'Quibbetizer! v1\.0 32bit NT' 30) || true
[ -n "$form1" ] || fail "the editor did not start in a folder without an exact name"
sleep 1
click 2400 480 9 # File1's first line, added twice: the second time it is in the list
click 4447 727
click 2400 480 9
click 4447 727
refused=$(find_window 'No Add\.\.' 20) || true
[ -n "$refused" ] || fail "started below the pictures' folder, the editor did not list it"
keys "$refused" Return
keys "$form1" alt+f x
quitting=$(find_window 'Quiting\?' 20) || true
[ -n "$quitting" ] || fail "File, Exit did not ask \"Are You Sure You Want To Quit?\""
keys "$quitting" shift+Tab space
await "$editor" 20
[ "$status" -eq 0 ] || fail "Quibbet! started in a folder without an exact name ended with status $status"
rmdir "$odd"
echo "started in a folder without an exact name: told so, lists at $work"

# --- a folder whose path is longer than the system takes -----------------------------------
# Nineteen folders of 210 letters down, the path still fits; the one folder below does not.
# Enter on it says that its path is too long, in a box that stays on the screen.
name=$(printf 'n%.0s' $(seq 210))
deep=$work/deep
for _ in $(seq 19); do deep=$deep/$name; done
mkdir -p "$deep/$name" || fail "cannot make a folder 20 levels deep"
(cd "$deep" && exec "$quibbet") >"$tmp/quibbet-deep.log" 2>&1 &
editor=$!
track "$editor"
form1=$(find_window 'Quibbetizer! v1\.0 32bit NT' 30) || true
[ -n "$form1" ] || fail "the editor did not start in a folder 19 levels deep"
sleep 1
keys "$form1" Tab End Return # Dir1: its last line, the folder below, opened
refused=$(find_window 'Quibbet!' 20) || true
[ -n "$refused" ] || fail "Enter on a folder whose path is too long showed no box"
eval "$(xdotool getwindowgeometry --shell "$refused")"
screen_width=$(xwininfo -root | sed -n 's/.*Width: *//p')
if [ "$X" -lt 0 ] || [ $((X + WIDTH)) -gt "$screen_width" ]; then
    fail "the box about the long path is $WIDTH pixels wide at $X, on a screen $screen_width wide"
fi
grep -q 'cannot be opened: its path is longer than the system allows' "$tmp/quibbet-deep.log" ||
    fail "the box did not say that the path is too long: $(cat "$tmp/quibbet-deep.log")"
keys "$refused" Return
wait_for 20 no_window 'Quibbet!' || fail "the box about the long path did not go away"
keys "$form1" alt+f x
quitting=$(find_window 'Quiting\?' 20) || true
[ -n "$quitting" ] || fail "File, Exit did not ask \"Are You Sure You Want To Quit?\""
keys "$quitting" shift+Tab space
await "$editor" 20
[ "$status" -eq 0 ] || fail "Quibbet! ended with status $status after the long path"
rm -rf "$work/deep"
echo "a path too long: said so, in a box $WIDTH pixels wide at $X"

# --- the updater ------------------------------------------------------------------------------
# Holding the table keeps the notice window up until it has been measured (and photographed);
# the updater waits a few seconds for a busy table.
mkfifo "$tmp/hold"
sqlite3 -cmd '.timeout 5000' "$work/Quibbet!.mdb" <"$tmp/hold" >"$tmp/hold.log" 2>&1 &
track $!
exec 4>"$tmp/hold"
echo 'BEGIN EXCLUSIVE;' >&4
table_locked() { ! sqlite3 "$work/Quibbet!.mdb" 'SELECT 1 FROM Quibbetizer' >/dev/null 2>&1; }
wait_for 20 table_locked || fail "cannot hold the table"
(cd "$work" && XDG_DATA_HOME="$tmp/data" exec "$larkspin") >"$tmp/larkspin.log" 2>&1 &
updater=$!
track "$updater"
notice=$(find_window 'Quibbetizer! v1\.0 32bit NT' 20) || true
[ -n "$notice" ] || fail "the updater window did not appear"
check_place "$notice" "the updater window" 1365 1575
shoot "$notice" updater.png
echo 'COMMIT;' >&4
exec 4>&-
await "$updater" 30
[ "$status" -eq 0 ] || fail "Larkspin! ended with status $status"
cmp -s "$tmp/data/Quibbetizer/Quib.bmp" "$work/TIDES.BMP" ||
    fail "Quib.bmp is not a copy of TIDES.BMP"
echo "Quib.bmp is a copy of $work/TIDES.BMP"

# --- the editor by the keyboard alone --------------------------------------------------------
# The focus starts on Drive1 and moves along Drive1, Dir1, File1, Command1, Command2, List1.
mkdir "$work/Album"
write_bitmap "$work/Album/DUNES.BMP" '\x40\xa0\xd0' '\x30\x90\xc0' # sand
(cd "$work" && exec "$quibbet") >"$tmp/quibbet-keys.log" 2>&1 &
editor=$!
track "$editor"
form1=$(find_window 'Quibbetizer! v1\.0 32bit NT' 30) || true
[ -n "$form1" ] || fail "the editor window did not appear for the keyboard"
sleep 1
keys "$form1" alt+Down # Drive1's list of drives
keys "$form1" Return   # the drive the lists stand on
keys "$form1" Tab End Return # Dir1: its last line, the one subfolder, opened
sleep 1
keys "$form1" Tab space Tab space # File1: DUNES.BMP picked, then added
# The focus is back on File1: a second Space there picks again and removes nothing.
keys "$form1" space
keys "$form1" shift+Tab End Up Return # Dir1: the pictures' folder, above the one open
sleep 1
keys "$form1" Tab Down Tab space # File1: the second line, TIDES.BMP, added
keys "$form1" space
keys "$form1" Tab Tab Down # past Command2 (on: the add walk highlighted DUNES) to List1's TIDES
keys "$form1" shift+Tab space # Command2 removes it
save_expecting "$work/Album/DUNES.BMP|0" "by the keyboard, the one entry chosen goes"
keys "$form1" ctrl+q
quitting=$(find_window 'Quiting\?' 20) || true
[ -n "$quitting" ] || fail "the Quit keys did not ask \"Are You Sure You Want To Quit?\""
keys "$quitting" shift+Tab space
await "$editor" 20
[ "$status" -eq 0 ] || fail "Quibbet! ended with status $status after the Quit keys"
echo "by the keyboard alone: added two, removed the chosen one, saved and quit"
echo PASS
