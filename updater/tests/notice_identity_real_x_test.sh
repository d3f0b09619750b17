#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Larkspin!'s notice window on a real X server (Xvfb and openbox): its class is Larkspin!'s own,
# the one its desktop entry names (StartupWMClass), not the editor's; and its icon reaches the
# window manager in the small sizes alone, so that showing the notice decodes no large picture.
# The table is empty, so the run stops at its error box with the notice still on screen.
# Usage: notice_identity_real_x_test.sh LARKSPIN MAKE_DATABASE DESKTOP_ENTRY_TEMPLATE WORK_DIR
# Exits 77 (skipped) when Xvfb, openbox, xdotool, xprop or dbus-daemon is missing.
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
larkspin=$1 make_database=$2 entry=$3 work=$4

need_tools Xvfb openbox xdotool xprop dbus-daemon timeout

rm -rf "$work"
mkdir -p "$work/start" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
test_folder "$work" --keep
start_session_bus "$work"

start_xvfb "$work" 1024x768 30
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
start_openbox "$work" 30

"$make_database" "$work/start/Quibbet!.mdb" >/dev/null
(cd "$work/start" && XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" exec "$larkspin") \
    >"$work/larkspin.log" 2>&1 &
track $!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quibbetizer! v1\.0 32bit NT$' |
    head -n 1) || true
[ -n "$window" ] || fail "the notice window did not appear"

class=$(xprop -id "$window" WM_CLASS)
wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wanted" ] || fail "$entry names no StartupWMClass"
[ "$class" = "WM_CLASS(STRING) = \"Larkspin!\", \"$wanted\"" ] ||
    fail "the notice's class is $class, not the one its entry names ($wanted)"
echo "ok: $class"

# xprop draws each icon under a line "Icon (W x H):".
sizes=$(xprop -id "$window" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' |
    sort -n | tr '\n' ' ')
[ -n "$sizes" ] || fail "the notice has no icon"
for size in $sizes; do
    [ "${size%x*}" -le 32 ] || fail "the notice's icon comes in $sizes; only the small sizes are wanted"
done
echo "ok: icon sizes $sizes"
echo "PASS: the notice is Larkspin!'s own"
