#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Speed and memory figures for Larkspin! and the editor, each next to a baseline measured in the
# same run. Informational: exits non-zero only when something fails to build or run.
#   bench/run.sh                      build into build-bench (Release) and measure
# Settings (environment): BENCH_BUILD_DIR, BENCH_RUNS (start-up runs, 31), BENCH_COPY_RUNS (copy
# and memory runs, 5), BENCH_BIG_MB (256), BENCH_FOLDER_ENTRIES (100000), BENCH_FOLDER_RUNS (5),
# BENCH_SAVE_RUNS (whole-process Save runs, 11).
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
targets=(larkspin make_picture_database bench_run_once bench_minimal_window bench_copy bench_save)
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
# Runs the three start-up commands in turn, in an order that rotates so none always runs first.
startup_run() {
    case $1 in
    0) measure "$work/small" "$minimal" ;;
    1) measure "$work/small" "$minimal" --label ;;
    2) measure "$work/small" "$larkspin" ;;
    esac
}
startup_times=("" "" "")
for ((i = -2; i < runs; i++)); do
    for ((k = 0; k < 3; k++)); do
        c=$(((i + 3 + k) % 3))
        startup_run "$c"
        ((i < 0)) || startup_times[c]+=" $time_us"
    done
done
# shellcheck disable=SC2086
minimal_median=$(median ${startup_times[0]})
# shellcheck disable=SC2086
label_median=$(median ${startup_times[1]})
# shellcheck disable=SC2086
larkspin_median=$(median ${startup_times[2]})
echo
echo "Larkspin! from start to exit (70 KB picture), median of $runs runs each, offscreen"
# shellcheck disable=SC2086
row "minimal Qt program (one window, first paint)" \
    "$(ms "$minimal_median")  (quartiles $(quartiles ${startup_times[0]}))"
# shellcheck disable=SC2086
row "the same with one 18 pt text label" \
    "$(ms "$label_median")  (quartiles $(quartiles ${startup_times[1]}))"
# shellcheck disable=SC2086
row "Larkspin!" "$(ms "$larkspin_median")  (quartiles $(quartiles ${startup_times[2]}))"
target_row "ratio Larkspin! / minimal" "$(ratio "$larkspin_median" "$minimal_median")" 1.25
target_row "ratio Larkspin! / minimal with label" "$(ratio "$larkspin_median" "$label_median")" 1.1
row "  the same ratio round by round" "$(paired_ratio "${startup_times[2]}" "${startup_times[1]}")"

# Instructions are steadier than wall time on a busy machine; one run each under callgrind.
if command -v valgrind >/dev/null; then
    instructions() {
        local out=$work/callgrind.out
        (cd "$work/small" && valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1) ||
            { echo "bench: failed under callgrind: $*" >&2; return 1; }
        awk '$1 == "summary:" { print $2 }' "$out"
    }
    label_instructions=$(instructions "$minimal" --label)
    larkspin_instructions=$(instructions "$larkspin")
    echo
    echo "Instructions of one run each (callgrind)"
    row "the minimal Qt program with the label" "$(awk -v n="$label_instructions" 'BEGIN { printf "%.1f M", n / 1e6 }')"
    row "Larkspin!" "$(awk -v n="$larkspin_instructions" 'BEGIN { printf "%.1f M", n / 1e6 }')"
    row "ratio Larkspin! / minimal with label" "$(ratio "$larkspin_instructions" "$label_instructions")"
else
    echo
    echo "Instructions: valgrind is not installed; the callgrind counts are left out."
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
# shellcheck disable=SC2086
dd_median=$(median ${copy_times[3]})
echo
echo "Copy of a $big_mb MiB file into the target folder, median of $copy_runs runs each"
echo "  (page cache warm; the copies removed and everything synced before each run)"
row "cp" "$(ms "$cp_median")"
row "cp, then sync FILE (fsync)" "$(ms "$cp_sync_median")"
row "dd bs=1M (the same loop, no fsync)" "$(ms "$dd_median")"
row "updater's copy (temporary file, fsync, rename)" "$(ms "$ours_median")"
target_row "ratio updater's copy / cp" "$(ratio "$ours_median" "$cp_median")" 1.1
row "ratio updater's copy / cp + fsync" "$(ratio "$ours_median" "$cp_sync_median")"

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
echo "Larkspin! peak memory (max RSS of the process), median of $copy_runs runs each"
row "with the 70 KB picture" "$(awk -v k="$small_kb" 'BEGIN { printf "%.1f MiB", k / 1024 }')"
row "with the $big_mb MiB picture" "$(awk -v k="$big_kb" 'BEGIN { printf "%.1f MiB", k / 1024 }')"
target_row "difference (MiB)" \
    "$(awk -v a="$big_kb" -v b="$small_kb" 'BEGIN { d = (a - b) / 1024; printf "%.1f", (d < 0.05 && d > -0.05) ? 0 : d }')" 16
row "full run with the $big_mb MiB picture" "$(ms "$(median "${big_times[@]}")")"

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
