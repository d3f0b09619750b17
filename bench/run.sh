#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Speed and memory figures for Larkspin! and the editor, each next to a baseline measured in the
# same run. Informational: exits non-zero only when something fails to build or run.
#   bench/run.sh                      build into build-bench (Release) and measure
# Settings (environment): BENCH_BUILD_DIR, BENCH_RUNS (start-up runs, 31), BENCH_CALLGRIND_RUNS
# (start-up runs under callgrind, 3), BENCH_COPY_RUNS (copy and memory runs, 5), BENCH_BIG_MB (256),
# BENCH_FOLDER_ENTRIES (100000), BENCH_FOLDER_RUNS (5), BENCH_SAVE_RUNS (whole-process Save runs,
# 11).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
runs=${BENCH_RUNS:-31}
copy_runs=${BENCH_COPY_RUNS:-5}
big_mb=${BENCH_BIG_MB:-256}

command -v sqlite3 >/dev/null || { echo "bench: needs the sqlite3 tool (package sqlite3)" >&2; exit 1; }

echo "Building into $build (Release)..."
mkdir -p "$build"
log=$build/bench-build.log
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$log" 2>&1 ||
    { cat "$log" >&2; exit 1; }
targets=(larkspin make_picture_database bench_run_once bench_minimal_window bench_notice_floor bench_copy
    bench_save)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >>"$log" 2>&1 ||
    { tail -n 40 "$log" >&2; exit 1; }
# The editor's figures need the editor; its absence or a broken build leaves the rest standing.
editor_state=absent
if [ -f "$root/editor/CMakeLists.txt" ]; then
    if cmake --build "$build" -j "$(nproc)" --target bench_editor >>"$log" 2>&1; then
        editor_state=built
    else
        editor_state=broken
    fi
fi

once=$build/bench/bench_run_once
bench_editor=$build/bench/bench_editor
minimal=$build/bench/bench_minimal_window
floor=$build/bench/bench_notice_floor
copy=$build/bench/bench_copy
save_process=$build/bench/bench_save
larkspin=$build/bin/Larkspin!
make_database=$build/tools/make_picture_database

work=$(mktemp -d "${TMPDIR:-/tmp}/quibbetizer-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
target_dir=$XDG_DATA_HOME/Quibbetizer
mkdir -p "$target_dir"

# A start folder whose database holds one row naming PICTURE.
start_folder() {
    local folder=$1 picture=$2
    mkdir -p "$folder"
    "$make_database" "$folder/Quibbet!.mdb" >/dev/null
    sqlite3 "$folder/Quibbet!.mdb" \
        "INSERT INTO Quibbetizer (Pictures, Number) VALUES ('${picture//\'/\'\'}', 0);"
}

{ printf 'BM'; head -c 70000 /dev/urandom; } >"$work/small.bmp"
head -c "$((big_mb << 20))" /dev/urandom >"$work/big.bmp"
sync
start_folder "$work/small" "$work/small.bmp"
start_folder "$work/big" "$work/big.bmp"

# Runs a command once from FOLDER and sets time_us and rss_kb; a failing command ends the script.
measure() {
    local folder=$1 out
    shift
    out=$(cd "$folder" && "$once" "$@") || { echo "bench: failed: $*" >&2; exit 1; }
    read -r time_us rss_kb <<<"$out"
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The lower and upper quartile of microsecond figures, as "q1-q3 ms".
quartiles() {
    printf '%s\n' "$@" | sort -n |
        awk '{ v[NR] = $1 } END { printf "%.1f-%.1f ms", v[int((NR + 3) / 4)] / 1000, v[int((3 * NR + 3) / 4)] / 1000 }'
}
# The median and quartiles of A[i] / B[i] over rounds i, for two lists of figures in round order.
paired_ratio() {
    # shellcheck disable=SC2086 # each list splits into its figures
    paste <(printf '%s\n' $1) <(printf '%s\n' $2) | awk '{ print $1 / $2 }' | sort -g |
        awk '{ v[NR] = $1 } END { printf "%.3f (quartiles %.3f-%.3f)", v[int((NR + 1) / 2)], v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
}
ms() { awk -v us="$1" 'BEGIN { printf "%.1f ms", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit ? "PASS" : "MISS") }'; }
row() { printf '  %-50s %s\n' "$1" "$2"; }
# spread VALUE...: "median M (min A, max B; N runs)" of the figures.
spread() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { printf "median %.2f (min %.2f, max %.2f; %d runs)", v[int((NR + 1) / 2)], v[1], v[NR], NR }'
}
# figure_row LABEL TARGET VALUE...: a figure over its runs with its target ("-" for none),
# judged on the median.
figure_row() {
    local label=$1 target=$2
    shift 2
    if [ "$target" = - ]; then
        printf '  %-50s %s\n' "$label" "$(spread "$@")"
    else
        printf '  %-50s %s  target <= %s %s\n' "$label" "$(spread "$@")" "$target" \
            "$(verdict "$(median "$@")" "$target")"
    fi
}
# ratios A B: A[i] / B[i] for two lists of figures in round order, one a line.
ratios() {
    # shellcheck disable=SC2086 # each list splits into its figures
    paste <(printf '%s\n' $1) <(printf '%s\n' $2) | awk '{ print $1 / $2 }'
}
target_row() { printf '  %-50s %-10s target <= %-8s %s\n' "$1" "$2" "$3" "$(verdict "$2" "$3")"; }

echo
echo "Machine: $(nproc) cores, $(uname -r), target folder on $(findmnt -no FSTYPE -T "$target_dir")"

# --- A full Larkspin! run against the least a Qt program does to show a window -------------------
# spread FIGURE...: "min A, median B, max C" of numeric figures, each as FORMAT (printf) of the
# figure divided by SCALE (the environment of the call: spread_format, spread_scale).
spread() {
    printf '%s\n' "$@" | sort -g | awk -v f="${spread_format:-%s}" -v s="${spread_scale:-1}" \
        '{ v[NR] = $1 } END { printf "min " f ", median " f ", max " f, v[1] / s, v[int((NR + 1) / 2)] / s, v[NR] / s }'
}
spread_ms() { spread_format='%.1f ms' spread_scale=1000 spread "$@"; }
spread_m() { spread_format='%.2f M' spread_scale=1e6 spread "$@"; }

# Runs the start-up commands in turn, in an order that rotates so none always runs first.
startup_names=(minimal label floor larkspin)
startup_run() {
    case ${startup_names[$1]} in
    minimal) measure "$work/small" "$minimal" ;;
    label) measure "$work/small" "$minimal" --label ;;
    floor) measure "$work/small" "$floor" "$work/small.bmp" "$target_dir/Quib.bmp" ;;
    larkspin) measure "$work/small" "$larkspin" ;;
    esac
}
startup_times=("" "" "" "")
for ((i = -2; i < runs; i++)); do
    for ((k = 0; k < 4; k++)); do
        c=$(((i + 4 + k) % 4))
        startup_run "$c"
        ((i < 0)) || startup_times[c]+=" $time_us"
    done
done
# shellcheck disable=SC2086
minimal_median=$(median ${startup_times[0]})
# shellcheck disable=SC2086
label_median=$(median ${startup_times[1]})
# shellcheck disable=SC2086
floor_median=$(median ${startup_times[2]})
# shellcheck disable=SC2086
larkspin_median=$(median ${startup_times[3]})
echo
echo "Larkspin! from start to exit (70 KB picture), wall time, $runs runs each, offscreen"
# shellcheck disable=SC2086
row "minimal Qt program (one window, first paint)" "$(spread_ms ${startup_times[0]})"
# shellcheck disable=SC2086
row "the same with one 18 pt text label" "$(spread_ms ${startup_times[1]})"
# shellcheck disable=SC2086
row "floor: Larkspin!'s window and label, its copy" "$(spread_ms ${startup_times[2]})"
# shellcheck disable=SC2086
row "Larkspin!" "$(spread_ms ${startup_times[3]})"
target_row "ratio of medians Larkspin! / minimal" "$(ratio "$larkspin_median" "$minimal_median")" 1.25
target_row "ratio of medians Larkspin! / minimal with label" "$(ratio "$larkspin_median" "$label_median")" 1.1
row "ratio of medians Larkspin! / floor" "$(ratio "$larkspin_median" "$floor_median")"
row "  the same ratio round by round" "$(paired_ratio "${startup_times[3]}" "${startup_times[2]}")"

# Instructions are steadier than wall time on a busy machine: callgrind counts every instruction
# of the process from start to exit, offscreen and on a real X server (Xvfb with openbox), where
# the X platform plugin does what offscreen leaves out (the window icon, the window manager's
# messages). The floor shows the same window and label and makes the same durable copy; what
# Larkspin! costs beyond it is its own (the table, its identity, its icon).
cg_runs=${BENCH_CALLGRIND_RUNS:-3}
instructions() {
    local out=$work/callgrind.out
    (cd "$work/small" && valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1) ||
        { echo "bench: failed under callgrind: $*" >&2; return 1; }
    awk '$1 == "summary:" { print $2 }' "$out"
}
# instruction_figures PLATFORM: floor and Larkspin! under callgrind, cg_runs each, in turn.
instruction_figures() {
    local floor_counts=() larkspin_counts=() sqlite_counts=() j
    for ((j = 0; j < cg_runs; j++)); do
        floor_counts+=("$(instructions "$floor" "$work/small.bmp" "$target_dir/Quib.bmp")")
        larkspin_counts+=("$(instructions "$larkspin")")
        sqlite_counts+=("$(LD_PRELOAD=$sqlite_library instructions "$floor" "$work/small.bmp" "$target_dir/Quib.bmp")")
    done
    echo
    echo "Instructions from start to exit (callgrind), $cg_runs runs each, $1"
    row "floor: Larkspin!'s window and label, its copy" "$(spread_m "${floor_counts[@]}")"
    row "Larkspin!" "$(spread_m "${larkspin_counts[@]}")"
    target_row "ratio of medians Larkspin! / floor" \
        "$(ratio "$(median "${larkspin_counts[@]}")" "$(median "${floor_counts[@]}")")" 1.03
    row "  the floor with libsqlite3 loaded as well" "$(spread_m "${sqlite_counts[@]}")"
    row "  what loading libsqlite3 adds to the floor" \
        "$(ratio "$(median "${sqlite_counts[@]}")" "$(median "${floor_counts[@]}")")"
}
sqlite_library=$(ldd "$larkspin" | awk '$1 ~ /^libsqlite3/ { print $3 }')
if ! command -v valgrind >/dev/null; then
    echo
    echo "Instructions: valgrind is not installed; the callgrind counts are left out."
else
    instruction_figures offscreen
    if command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v dbus-daemon >/dev/null; then
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
        xvfb_pid=$!
        for ((j = 0; j < 300; j++)); do
            [ -s "$work/display" ] && break
            sleep 0.1
        done
        bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
        bus_pid=$(sed -n 2p <<<"$bus")
        (
            DISPLAY=":$(head -n 1 "$work/display")"
            export DISPLAY DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
            unset QT_QPA_PLATFORM
            openbox --sm-disable >"$work/openbox.log" 2>&1 &
            openbox_pid=$!
            for ((j = 0; j < 300; j++)); do
                xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
                sleep 0.1
            done
            instruction_figures "on Xvfb with openbox"
            kill "$openbox_pid"
        )
        kill "$bus_pid" "$xvfb_pid"
        wait "$xvfb_pid" 2>/dev/null || true
    else
        echo
        echo "Instructions on a real X server: Xvfb, openbox or dbus-daemon is missing; left out."
    fi
fi

# --- The copy of a big file against cp ------------------------------------------------------------
# cp and cp + fsync are the baselines; dd with 1 MiB blocks runs the same read/write loop as the
# updater without the fsync, so the reader sees which part of the difference is the loop.
copy_names=(ours cp cp_sync dd)
# shellcheck disable=SC2016 # the inner shell expands its own arguments
cp_then_sync='cp "$1" "$2" && sync "$2"'
copy_times=("" "" "" "")
for ((i = 0; i < copy_runs; i++)); do
    for ((k = 0; k < 4; k++)); do
        c=$(((i + k) % 4))
        rm -f "$target_dir/Quib.bmp" "$target_dir/copy.bmp"
        sync
        case ${copy_names[c]} in
        ours) command=("$copy" "$work/big.bmp" "$target_dir/Quib.bmp") ;;
        cp) command=(cp "$work/big.bmp" "$target_dir/copy.bmp") ;;
        cp_sync) command=(sh -c "$cp_then_sync" sh "$work/big.bmp" "$target_dir/copy.bmp") ;;
        dd) command=(dd if="$work/big.bmp" of="$target_dir/copy.bmp" bs=1M status=none) ;;
        esac
        measure "$work" "${command[@]}"
        copy_times[c]+=" $time_us"
        if ((c == 0)); then
            cmp -s "$work/big.bmp" "$target_dir/Quib.bmp" || { echo "bench: the copy differs" >&2; exit 1; }
        fi
    done
done
# shellcheck disable=SC2086
ours_median=$(median ${copy_times[0]})
# shellcheck disable=SC2086
cp_median=$(median ${copy_times[1]})
# shellcheck disable=SC2086
cp_sync_median=$(median ${copy_times[2]})
echo
echo "Copy of a $big_mb MiB file into the target folder, $copy_runs runs each"
echo "  (page cache warm; the copies removed and everything synced before each run)"
# shellcheck disable=SC2086
row "cp" "$(spread_ms ${copy_times[1]})"
# shellcheck disable=SC2086
row "cp, then sync FILE (fsync)" "$(spread_ms ${copy_times[2]})"
# shellcheck disable=SC2086
row "dd bs=1M (the same loop, no fsync)" "$(spread_ms ${copy_times[3]})"
# shellcheck disable=SC2086
row "updater's copy (temporary file, fsyncs, rename)" "$(spread_ms ${copy_times[0]})"
target_row "ratio of medians updater's copy / cp" "$(ratio "$ours_median" "$cp_median")" 1.1
row "ratio of medians updater's copy / cp + fsync" "$(ratio "$ours_median" "$cp_sync_median")"

# --- Peak memory of a run with the big picture and with a small one -------------------------------
big_rss=() small_rss=() big_times=()
for ((i = 0; i < copy_runs; i++)); do
    rm -f "$target_dir/Quib.bmp" && sync
    measure "$work/big" "$larkspin"
    big_rss+=("$rss_kb") big_times+=("$time_us")
    rm -f "$target_dir/Quib.bmp" && sync
    measure "$work/small" "$larkspin"
    small_rss+=("$rss_kb")
done
big_kb=$(median "${big_rss[@]}")
small_kb=$(median "${small_rss[@]}")
echo
echo "Larkspin! peak memory (max RSS of the process), $copy_runs runs each"
row "with the 70 KB picture" "$(spread_format='%.1f MiB' spread_scale=1024 spread "${small_rss[@]}")"
row "with the $big_mb MiB picture" "$(spread_format='%.1f MiB' spread_scale=1024 spread "${big_rss[@]}")"
target_row "difference of medians (MiB)" \
    "$(awk -v a="$big_kb" -v b="$small_kb" 'BEGIN { d = (a - b) / 1024; printf "%.1f", (d < 0.05 && d > -0.05) ? 0 : d }')" 16
row "full run with the $big_mb MiB picture" "$(spread_ms "${big_times[@]}")"

# --- The editor: add to a full-size list, Save, and a folder of many bitmaps ----------------------
case $editor_state in
absent)
    echo
    echo "Editor: not in this tree yet; its figures are left out."
    exit 0
    ;;
broken)
    echo
    echo "Editor: bench_editor did not build; see $log" >&2
    exit 1
    ;;
esac

# Runs bench_editor from FOLDER and prints its "name value" lines.
editor_figures() {
    local folder=$1
    shift
    (cd "$folder" && "$bench_editor" "$@") || { echo "bench: failed: bench_editor $*" >&2; exit 1; }
}
figure() { awk -v name="$1" '$1 == name { print $2 }' <<<"$2"; }
# figures NAME OUTPUT: every value on NAME's line, one a line.
figures() { awk -v name="$1" '$1 == name { for (i = 2; i <= NF; i++) print $i }' <<<"$2"; }
fixed() { awk -v v="$1" -v places="${2:-1}" 'BEGIN { printf "%.*f", places, v }'; }

mkdir -p "$work/add"
{ printf 'BM'; head -c 200 /dev/zero; } >"$work/add/new.bmp"
add=$(editor_figures "$work/add" add "$work/add")
echo
echo "Editor: adding one entry to a list of 32766, median of $(fixed "$(figure add_runs "$add")" 0) runs"
target_row "Command1 handler (ms)" "$(fixed "$(figure add_handler_ms "$add")" 2)" 20
row "handler and the repaint after it" "$(fixed "$(figure add_with_paint_ms "$add")" 2) ms"

# The Save as a whole process (bench_save: the table module's replaceAll of the same list) against
# the sqlite3 tool making the same rows, also in one transaction: with one INSERT that makes them
# all, and with one INSERT for each.
mkdir -p "$work/save"
"$make_database" "$work/save/Quibbet!.mdb" >/dev/null
save=$(editor_figures "$work/save" save)
"$bench_editor" save-script "$work/save.sql"
cat >"$work/save-one.sql" <<'SQL'
BEGIN;
DELETE FROM Quibbetizer;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 32766)
INSERT INTO Quibbetizer (Pictures, Number)
SELECT printf('/home/tamsin/Pictures/Album %03d/Picture %05d.bmp', i / 100, i), i FROM n;
COMMIT;
SQL
saved_table() { sqlite3 "$work/save/Quibbet!.mdb" "SELECT Pictures, Number FROM Quibbetizer ORDER BY rowid;" | cksum; }
editor_table=$(saved_table)
save_names=(ours one many start)
save_command() {
    case ${save_names[$1]} in
    ours) command=("$save_process") ;;
    one) command=(sqlite3 "Quibbet!.mdb" ".read $work/save-one.sql") ;;
    many) command=(sqlite3 "Quibbet!.mdb" ".read $work/save.sql") ;;
    start) command=(sqlite3 "Quibbet!.mdb" "SELECT 1;") ;;
    esac
}
for ((c = 0; c < 3; c++)); do
    save_command "$c"
    measure "$work/save" "${command[@]}"
    [ "$(saved_table)" = "$editor_table" ] ||
        { echo "bench: ${command[*]} did not leave the rows the editor's Save leaves" >&2; exit 1; }
done
save_runs=${BENCH_SAVE_RUNS:-11}
save_times=("" "" "" "")
for ((i = 0; i < save_runs; i++)); do
    for ((k = 0; k < 4; k++)); do
        c=$(((i + k) % 4))
        save_command "$c"
        measure "$work/save" "${command[@]}"
        save_times[c]+=" $time_us"
    done
done
ms_list() { printf '%s\n' "$@" | awk '{ printf "%.3f\n", $1 / 1000 }'; }
echo
echo "Editor: saving a list of 32767 entries over a table of 32767 rows, in ms"
echo "  (whole processes, in turn, $save_runs rounds; in the editor's process, its own runs)"
# shellcheck disable=SC2046,SC2086 # each list splits into its figures
{
    figure_row "Save as a process of its own (bench_save)" - $(ms_list ${save_times[0]})
    figure_row "sqlite3 tool, one INSERT of all rows" - $(ms_list ${save_times[1]})
    figure_row "sqlite3 tool, 32767 INSERTs" - $(ms_list ${save_times[2]})
    figure_row "  the tool's start-up alone (SELECT 1)" - $(ms_list ${save_times[3]})
    figure_row "ratio Save / one INSERT, round by round" 1.0 $(ratios "${save_times[0]}" "${save_times[1]}")
    figure_row "ratio Save / 32767 INSERTs, round by round" - $(ratios "${save_times[0]}" "${save_times[2]}")
    figure_row "editor's Save, in the editor (box answered Yes)" - $(figures save_editor_ms "$save")
    figure_row "table module replaceAll, in the editor" - $(figures save_module_ms "$save")
}

bash "$root/bench/editor_folder.sh" "$bench_editor" "$work"
