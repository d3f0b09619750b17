#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The editor with big folders: opening folders of growing numbers of bitmaps and one of many
# subfolders (the longest stall of the event loop, when the lists are complete, the process's
# peak memory), and starting in them (when the window is first painted, against a start in a
# small folder). Offscreen, offscreen on one core (as a small machine runs it, when taskset is
# there), and on a private X server with a window manager when Xvfb, openbox and dbus-daemon are
# there. Each figure is the median of its rounds, with their minimum and maximum.
#   bench/editor_folder.sh BENCH_EDITOR WORK_FOLDER
# Settings (environment): BENCH_FOLDER_SIZES (bitmaps, "1000 10000 100000 300000"),
# BENCH_FOLDER_ENTRIES (the folder of subfolders and the start figures, 100000),
# BENCH_FOLDER_RUNS (11).
set -euo pipefail
# shellcheck source=bench_lib.bash
. "$(dirname "$0")/bench_lib.bash"
if [ $# -ne 2 ]; then
    echo "usage: $0 BENCH_EDITOR WORK_FOLDER" >&2
    exit 2
fi
bench_editor=$1
work=$2
read -r -a sizes <<<"${BENCH_FOLDER_SIZES:-1000 10000 100000 300000}"
entries=${BENCH_FOLDER_ENTRIES:-100000}
runs=${BENCH_FOLDER_RUNS:-11}

# files-N holds N bitmaps; files-ENTRIES is the one the start figures use.
many_folders=$work/many-folders
few=$work/few
make_files() {
    [ -d "$work/files-$1" ] && return
    mkdir -p "$work/files-$1"
    (cd "$work/files-$1" && seq -f 'Picture %06g.bmp' 1 "$1" | tr '\n' '\0' | xargs -0 touch)
}
for size in "${sizes[@]}" "$entries"; do
    make_files "$size"
done
many_files=$work/files-$entries
if [ ! -d "$many_folders" ]; then
    mkdir -p "$many_folders" "$few/sub"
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
figure() { awk -v name="$1" '$1 == name { printf "%.3f", $2 }' <<<"$2"; }
# The targets of a folder of SIZE bitmaps: lists complete within, and memory a name beyond the
# small folder ("-" for none).
complete_target() {
    case $1 in
    100000) echo 250 ;;
    300000) echo 750 ;;
    *) echo - ;;
    esac
}
memory_target() { if [ "$1" -ge 100000 ]; then echo 100; else echo -; fi; }

# Measures every figure RUNS times on the platform set in the environment, under the name $1.
measure_round() {
    local label=$1 i out size
    declare -A stall complete call leave rss
    local folders_stall=() folders_complete=() folders_leave=() small_rss=()
    local start_few=() start_files=() start_folders=()
    for ((i = 0; i < runs; i++)); do
        out=$(editor_figures "$few" folder "$few/sub")
        small_rss+=("$(figure peak_rss_kb "$out")")
        for size in "${sizes[@]}"; do
            out=$(editor_figures "$few" folder "$work/files-$size")
            stall[$size]+=" $(figure folder_longest_stall_ms "$out")"
            complete[$size]+=" $(figure folder_complete_ms "$out")"
            call[$size]+=" $(figure folder_open_call_ms "$out")"
            leave[$size]+=" $(figure folder_leave_stall_ms "$out")"
            rss[$size]+=" $(figure peak_rss_kb "$out")"
        done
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
    done
    local small_median complete_at=() memory_at=()
    small_median=$(median "${small_rss[@]}")
    echo
    echo "Editor, $label: folders of bitmaps and one of $entries subfolders, one fresh process a figure"
    echo "  (a 1 ms timer watches the event loop from before the open; stalls are its longest gap)"
    # shellcheck disable=SC2046 # each list splits into its figures
    figure_row "peak memory with the small folder" MiB - $(scaled 1024 "${small_rss[@]}")
    # shellcheck disable=SC2046,SC2086 # each list splits into its figures
    for size in "${sizes[@]}"; do
        figure_row "open $size files: longest stall" ms 16 ${stall[$size]}
        figure_row "open $size files: the open call itself" ms - ${call[$size]}
        figure_row "open $size files: both lists complete" ms "$(complete_target "$size")" ${complete[$size]}
        figure_row "back to the small folder: longest stall" ms - ${leave[$size]}
        figure_row "open $size files: peak memory" MiB - $(scaled 1024 ${rss[$size]})
        figure_row "  beyond the small folder's median, a name" B/name "$(memory_target "$size")" \
            $(printf '%s\n' ${rss[$size]} | awk -v s="$small_median" -v n="$size" '{ print ($1 - s) * 1024 / n }')
        complete_at+=("$size:$(median ${complete[$size]})")
        memory_at+=("$size:$(median ${rss[$size]} | awk '{ print $1 * 1024 }')")
    done
    figure_row "open $entries folders: longest stall" ms 16 "${folders_stall[@]}"
    figure_row "open $entries folders: both lists complete" ms - "${folders_complete[@]}"
    figure_row "back to the small folder: longest stall" ms - "${folders_leave[@]}"
    figure_row "start in a small folder: window painted" ms - "${start_few[@]}"
    figure_row "start among $entries files: window painted" ms - "${start_files[@]}"
    figure_row "start among $entries folders: window painted" ms - "${start_folders[@]}"
    # shellcheck disable=SC2046 # each list splits into its figures
    {
        figure_row "  start among files / small folder, round by round" x 1.1 \
            $(ratios "${start_files[*]}" "${start_few[*]}")
        figure_row "  start among folders / small folder, round by round" x 1.1 \
            $(ratios "${start_folders[*]}" "${start_few[*]}")
    }
    if ((${#sizes[@]} > 1)); then
        growth_row "growth: lists complete" ms "${complete_at[@]}"
        growth_row "growth: peak memory" bytes "${memory_at[@]}"
    fi
}

QT_QPA_PLATFORM=offscreen measure_round "offscreen, all $(nproc) cores"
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
x_folder=$(mktemp -d "${TMPDIR:-/tmp}/quibbetizer-bench-x.XXXXXX")
test_folder "$x_folder"
start_xvfb "$x_folder" 1024x768 30
start_session_bus "$x_folder"
start_openbox "$x_folder" 30
QT_QPA_PLATFORM=xcb measure_round "real X (Xvfb, openbox), all $(nproc) cores"
