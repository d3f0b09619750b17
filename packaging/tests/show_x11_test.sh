#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# A plain X11 window manager: on a real X server with openbox, quibbetizer-show paints the root
# window through the first tool installed; with each of hsetroot, feh and ImageMagick's display
# alone on PATH, a screenshot of the root window shows the picture, and after Quib.bmp is
# replaced a second run shows the new one. One home has quotes, "$", a line break and "é".
# Usage: show_x11_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2

need_tools dash Xvfb openbox import convert hsetroot feh display
fresh_dir "$work"
dash=$(command -v dash)
odd=$(printf 'q%su"o$t\né' "'")
# tool|home
cases='hsetroot|odd
feh|plain
display|plain'

checked=0
while IFS='|' read -r tool home_name; do
    [ "$home_name" != odd ] || home_name=$odd
    home=$work/$checked/$home_name
    clean_session "$home"
    bin=$work/$checked/bin
    mkdir -p "$bin"
    for command in timeout tr od awk sed grep sort cat date ln cp rm rmdir mkdir sleep setsid "$tool"; do
        ln -s "$(command -v "$command")" "$bin/$command"
    done
    start_xvfb "$work/$checked" 320x240 60
    start_openbox "$work/$checked" 30
    export XDG_CURRENT_DESKTOP=openbox

    for colour in "$orange|$orange_rgb" "$blue|$blue_rgb"; do
        new_picture "$home/.local/share" "${colour%|*}"
        PATH=$bin "$dash" "$show" || fail "$tool: the run failed"
        await_colour "${colour#*|}" "$work/shot.png" shot_root
    done
    end_tracked
    echo "ok: $tool"
    checked=$((checked + 1))
done <<CASES
$cases
CASES
[ "$checked" -eq 3 ] || fail "ran $checked cases"
echo "PASS: $checked tools"
