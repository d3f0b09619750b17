#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The editor with big folders: opening a folder of many bitmaps and one of many subfolders (the
# longest stall of the event loop, and when the lists are complete), and starting in them (when
# the window is first painted, against a start in a small folder). Offscreen, offscreen on one core
# (as a small machine runs it, when taskset is there), and on a private X server with a window
# manager when Xvfb, openbox and dbus-daemon are there.
#   bench/editor_folder.sh BENCH_EDITOR WORK_FOLDER
# Settings (environment): BENCH_FOLDER_ENTRIES (100000), BENCH_FOLDER_RUNS (5).
set -euo pipefail
# shellcheck source=../platform/testing/x_session.bash
. "$(dirname "$0")/../platform/testing/x_session.bash"
# A benchmark's own words, not a test's.
fail() {
    echo "bench: $*" >&2
    exit 1
}
if [ $# -ne 2 ]; then
    echo "usage: $0 BENCH_EDITOR WORK_FOLDER" >&2
    exit 2
fi
bench_editor=$1
work=$2
entries=${BENCH_FOLDER_ENTRIES:-100000}
runs=${BENCH_FOLDER_RUNS:-5}

many_files=$work/many-files
many_folders=$work/many-folders
few=$work/few
if [ ! -d "$many_files" ]; then
    mkdir -p "$many_files" "$many_folders" "$few/sub"
    (cd "$many_files" && seq -f 'Picture %06g.bmp' 1 "$entries" | tr '\n' '\0' | xargs -0 touch)
    (cd "$many_folders" && seq -f 'Album %06g' 1 "$entries" | tr '\n' '\0' | xargs -0 mkdir)
    touch "$few/a.bmp" "$few/b.bmp"
fi

# What bench_editor runs under: nothing, or taskset pinning it to one core.
pin=()
# Runs bench_editor from FOLDER and prints its "name value" lines.
editor_figures() {
    local folder=$1
    shift
    (cd "$folder" && "${pin[@]}" "$bench_editor" "$@") ||
        { echo "bench: failed: bench_editor $*" >&2; exit 1; }
}
figure() { awk -v name="$1" '$1 == name { printf "%.1f", $2 }' <<<"$2"; }
# "min median max" of the figures given.
spread() {
    printf '%s\n' "$@" | sort -g |
        awk '{ v[NR] = $1 } END { printf "%.1f %.1f %.1f", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit ? "PASS" : "MISS") }'; }
# One figure over the runs against its target, judged on the median: NAME UNIT TARGET VALUES...
target_row() {
    local name=$1 unit=$2 target=$3 min med max
    shift 3
    read -r min med max <<<"$(spread "$@")"
    printf '  %-44s min %7s  median %7s  max %7s %-2s  target <= %-5s %s\n' \
        "$name" "$min" "$med" "$max" "$unit" "$target" "$(verdict "$med" "$target")"
}
plain_row() {
    local name=$1 unit=$2 min med max
    shift 2
    read -r min med max <<<"$(spread "$@")"
    printf '  %-44s min %7s  median %7s  max %7s %s\n' "$name" "$min" "$med" "$max" "$unit"
}
median_of() { read -r _ med _ <<<"$(spread "$@")" && echo "$med"; }

# Measures every figure RUNS times on the platform set in the environment, under the name $1.
measure_round() {
    local label=$1 i out
    local files_stall=() files_complete=() files_call=() files_leave=()
    local folders_stall=() folders_complete=() folders_leave=()
    local start_few=() start_files=() start_folders=() ratio_files=() ratio_folders=()
    for ((i = 0; i < runs; i++)); do
        out=$(editor_figures "$few" folder "$many_files")
        files_stall+=("$(figure folder_longest_stall_ms "$out")")
        files_complete+=("$(figure folder_complete_ms "$out")")
        files_call+=("$(figure folder_open_call_ms "$out")")
        files_leave+=("$(figure folder_leave_stall_ms "$out")")
        out=$(editor_figures "$few" folder "$many_folders")
        folders_stall+=("$(figure folder_longest_stall_ms "$out")")
        folders_complete+=("$(figure folder_complete_ms "$out")")
        folders_leave+=("$(figure folder_leave_stall_ms "$out")")
        out=$(editor_figures "$few" start)
        start_few+=("$(figure start_painted_ms "$out")")
        out=$(editor_figures "$many_files" start)
        start_files+=("$(figure start_painted_ms "$out")")
        out=$(editor_figures "$many_folders" start)
        start_folders+=("$(figure start_painted_ms "$out")")
        ratio_files+=("$(awk -v a="${start_files[i]}" -v b="${start_few[i]}" 'BEGIN { printf "%.2f", a / b }')")
        ratio_folders+=("$(awk -v a="${start_folders[i]}" -v b="${start_few[i]}" 'BEGIN { printf "%.2f", a / b }')")
    done
    echo
    echo "Editor, $label: $entries bitmaps or $entries subfolders in one folder, $runs fresh processes"
    echo "  (a 0 ms timer watches the event loop from before the open; stalls are its longest gap)"
    target_row "open $entries files: longest stall" ms 16 "${files_stall[@]}"
    plain_row "open $entries files: the open call itself" ms "${files_call[@]}"
    target_row "open $entries files: both lists complete" ms 250 "${files_complete[@]}"
    plain_row "back to the small folder: longest stall" ms "${files_leave[@]}"
    target_row "open $entries folders: longest stall" ms 16 "${folders_stall[@]}"
    plain_row "open $entries folders: both lists complete" ms "${folders_complete[@]}"
    plain_row "back to the small folder: longest stall" ms "${folders_leave[@]}"
    plain_row "start in a small folder: window painted" ms "${start_few[@]}"
    plain_row "start among $entries files: window painted" ms "${start_files[@]}"
    plain_row "start among $entries folders: window painted" ms "${start_folders[@]}"
    target_row "  ratio to the small folder, $entries files" "" 1.1 "${ratio_files[@]}"
    target_row "  ratio to the small folder, $entries folders" "" 1.1 "${ratio_folders[@]}"
}

QT_QPA_PLATFORM=offscreen measure_round offscreen
# One core: Qt sizes its thread pools by the cores it may use, so work left in the pool the
# painter shares shows here as a stall as long as that work.
if command -v taskset >/dev/null; then
    core=$(taskset -cp $$ | sed 's/.*: *//; s/[-,].*//')
    pin=(taskset -c "$core")
    QT_QPA_PLATFORM=offscreen measure_round "offscreen, one core"
    pin=()
fi

# --- the same on a private X server with openbox and a session bus of its own -------------------
for tool in Xvfb openbox dbus-daemon; do
    if ! command -v "$tool" >/dev/null; then
        echo
        echo "Editor on real X: $tool is not installed; left out."
        exit 0
    fi
done
x_session_in "$(mktemp -d "${TMPDIR:-/tmp}/quibbetizer-bench-x.XXXXXX")"
x_start_xvfb
x_start_session_bus
x_start_openbox
QT_QPA_PLATFORM=xcb measure_round "real X (Xvfb, openbox)"
