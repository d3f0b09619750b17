#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Both programs on a real Wayland compositor, with Qt's Wayland plugin and no X server: sway on
# its headless backend. Larkspin! must show its window (the compositor reports it, with the
# name of its own desktop entry as app_id) and copy the saved picture byte for byte; Quibbet!'s window
# must appear in a screenshot taken from the compositor at its twips size: 9060 twips wide
# (604 pixels at 96 dpi) and taller than the 2070 twips (138 pixels) of controls below its menu.
# sway will not run as root, so as root it runs as the user nobody.
# Usage: wayland_test.sh QUIBBET LARKSPIN MAKE_PICTURE_DATABASE LARKSPIN_DESKTOP_ENTRY_NAME WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
quibbet=$1 larkspin=$2 make_database=$3 entry_name=$4 work=$5

for tool in sway swaymsg grim convert sqlite3 timeout; do
    command -v "$tool" >/dev/null ||
        skip "$tool is not installed (Debian packages sway grim imagemagick sqlite3)"
done
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
ls "$plugins"/platforms/libqwayland-*.so >/dev/null 2>&1 ||
    skip "Qt's Wayland plugin is not installed (Debian package qt6-wayland)"
fresh_dir "$work"
work=$(cd "$work" && pwd -P)

# The compositor's runtime folder is its own; the programs get one of theirs and name the
# compositor's socket by its full path.
compositor=$(mktemp -d /tmp/quibbetizer-sway-XXXXXX)
chmod 755 "$compositor"
mkdir -m 700 "$compositor/runtime" "$work/runtime"
as_compositor=
if [ "$(id -u)" = 0 ]; then
    as_compositor="runuser -u nobody --"
    chown nobody: "$compositor/runtime"
fi
at_end 'rm -rf "$compositor"'

# Fixed-size windows float; with no borders a screenshot shows exactly the window's surface on
# the magenta background.
cat >"$compositor/config" <<'EOF'
xwayland disable
output * resolution 1024x768 position 0 0 bg #ff00ff solid_color
default_border none
default_floating_border none
for_window [title=".*"] floating enable, border none
EOF
$as_compositor env -i PATH="$PATH" HOME="$compositor/runtime" XDG_RUNTIME_DIR="$compositor/runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway --config "$compositor/config" >"$work/sway.log" 2>&1 &
track $!
compositor_ready() {
    set -- "$compositor"/runtime/sway-ipc.*.sock
    [ -S "$1" ] && [ -S "$compositor/runtime/wayland-1" ] && SWAYSOCK=$1 swaymsg -t get_version >/dev/null 2>&1
}
wait_for 30 compositor_ready || fail "sway did not start: $(tail -n 5 "$work/sway.log")"
set -- "$compositor"/runtime/sway-ipc.*.sock
SWAYSOCK=$1
export SWAYSOCK
unset DISPLAY
export XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY="$compositor/runtime/wayland-1"
export QT_QPA_PLATFORM=wayland
# Under AddressSanitizer: Qt's Wayland plugin leaves libwayland-client's proxies, and memory of
# a shell plugin it unloads, at exit; neither is ours, and the offscreen and X11 runs check our
# leaks. Every other check stays on.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A folder with a database that lists one picture.
folder="$work/folder"
mkdir -p "$folder"
"$make_database" "$folder/Quibbet!.mdb" >/dev/null
picture="$work/a picture.bmp"
printf 'BM%s' "$(seq 1 2000)" >"$picture"
save_one_entry "$folder/Quibbet!.mdb" "$picture"

# --- the updater: its window appears, and the run completes -------------------------------
swaymsg --raw --monitor --type subscribe '["window"]' >"$work/events" 2>&1 &
track $!
sleep 0.5 # the subscription is in place before the window can appear
(cd "$folder" && XDG_DATA_HOME="$work/data" exec "$larkspin") >"$work/larkspin.log" 2>&1 &
run=$!
# Now and then, on Debian 13 under load, a run has hung here: what it waits in is said first.
if ! wait_for 60 ended "$run"; then
    end_hung "Larkspin! on Wayland" "$run"
    fail "Larkspin! did not end within 60 seconds on Wayland: $(cat "$work/larkspin.log"); the compositor saw: $(cat "$work/events"); sway said: $(tail -n 5 "$work/sway.log")"
fi
status=0
wait "$run" || status=$?
[ "$status" = 0 ] ||
    fail "Larkspin! failed on Wayland (status $status): $(cat "$work/larkspin.log"); sway said: $(tail -n 5 "$work/sway.log")"
cmp "$picture" "$work/data/Quibbetizer/Quib.bmp" || fail "Quib.bmp is not the saved picture"
# event CHANGE: the compositor reported CHANGE for a window titled as ours with our app_id.
event() {
    grep "\"change\": *\"$1\"" "$work/events" | grep '"name": *"Quibbetizer! v1.0 32bit NT"' |
        grep -q "\"app_id\": *\"$entry_name\""
}
shown() { event focus && event close; }
wait_for 10 shown || fail "the compositor saw no updater window named for $entry_name: $(cat "$work/events")"
echo "ok: Larkspin! showed its window and copied the picture"

# --- the editor: its window at its twips size ----------------------------------------------
(cd "$folder" && exec "$quibbet") >"$work/quibbet.log" 2>&1 &
editor=$!
track $editor
mapped() {
    swaymsg --type get_tree | grep -q '"name": "Quibbetizer! v1.0 32bit NT"'
}
wait_for 30 mapped || fail "the editor window did not appear: $(cat "$work/quibbet.log")"
sleep 1 # its first frame is drawn
grim "$work/editor.png" || fail "grim could not take a screenshot"
geometry=$(convert "$work/editor.png" -trim -format '%w %h %X %Y' info:)
echo "the editor in the screenshot: $geometry (width height left top)"
set -- $geometry
[ "$1" = 604 ] || fail "the editor is $1 pixels wide, not 604"
[ "$2" -gt 138 ] && [ "$2" -lt 300 ] || fail "the editor is $2 pixels tall"
kill "$editor"
echo "PASS: both programs on Wayland"
