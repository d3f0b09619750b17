#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Speed and memory figures for Larkspin! and the editor, each next to a baseline measured in the
# same run, as the median of its rounds with their minimum and maximum. Informational: exits
# non-zero only when something fails to build or run.
#   bench/run.sh                      build into build-bench (Release) and measure
# Settings (environment): BENCH_BUILD_DIR; rounds: BENCH_RUNS (start-up wall time, 31),
# BENCH_CALLGRIND_RUNS (11), BENCH_COPY_RUNS (11), BENCH_SAVE_RUNS (11), BENCH_FOLDER_RUNS (11);
# sizes: BENCH_TABLE_SIZES (rows, "1 1000 10000 32767"), BENCH_COPY_SIZES (MiB, "64 512"),
# BENCH_SAVE_SIZES (entries, "1000 10000 32767"), BENCH_FOLDER_SIZES (names,
# "1000 10000 100000 300000"), BENCH_FOLDER_ENTRIES (the folder of subfolders, 100000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench_lib.bash
. "$root/bench/bench_lib.bash"
build=${BENCH_BUILD_DIR:-$root/build-bench}
runs=${BENCH_RUNS:-31}
cg_runs=${BENCH_CALLGRIND_RUNS:-11}
copy_runs=${BENCH_COPY_RUNS:-11}
save_runs=${BENCH_SAVE_RUNS:-11}
read -r -a table_sizes <<<"${BENCH_TABLE_SIZES:-1 1000 10000 32767}"
read -r -a copy_sizes <<<"${BENCH_COPY_SIZES:-64 512}"
read -r -a save_sizes <<<"${BENCH_SAVE_SIZES:-1000 10000 32767}"

command -v sqlite3 >/dev/null || fail "needs the sqlite3 tool (package sqlite3)"

echo "Building into $build (Release)..."
mkdir -p "$build"
log=$build/bench-build.log
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$log" 2>&1 ||
    { cat "$log" >&2; exit 1; }
targets=(larkspin make_picture_database bench_run_once bench_minimal_window bench_notice_floor bench_copy
    bench_save bench_editor)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >>"$log" 2>&1 ||
    { tail -n 40 "$log" >&2; exit 1; }

once=$build/bench/bench_run_once
bench_editor=$build/bench/bench_editor
minimal=$build/bench/bench_minimal_window
floor=$build/bench/bench_notice_floor
copy=$build/bench/bench_copy
save_process=$build/bench/bench_save
larkspin=$build/bin/Larkspin!
make_database=$build/tools/make_picture_database

work=$(mktemp -d "${TMPDIR:-/tmp}/quibbetizer-bench.XXXXXX")
at_end "rm -rf '$(quoted "$work")'"
mkdir "$work/x"
test_folder "$work/x"
export QT_QPA_PLATFORM=offscreen
export XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
target_dir=$XDG_DATA_HOME/Quibbetizer
mkdir -p "$target_dir"

# table_folder FOLDER ROWS PICTURE: a start folder whose table holds ROWS rows, numbered from 0,
# each naming PICTURE, as a Save leaves them.
table_folder() {
    local folder=$1 rows=$2 picture=$3
    mkdir -p "$folder"
    "$make_database" "$folder/Quibbet!.mdb" >/dev/null
    sqlite3 "$folder/Quibbet!.mdb" "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n
        WHERE i < $rows - 1) INSERT INTO Quibbetizer (Pictures, Number)
        SELECT '${picture//\'/\'\'}', i FROM n;"
}

# Runs a command once from FOLDER and sets time_us and rss_kb; a failing command ends the script.
measure() {
    local folder=$1 out
    shift
    out=$(cd "$folder" && "$once" "$@") || fail "failed: $*"
    read -r time_us rss_kb <<<"$out"
}

{ printf 'BM'; head -c 70000 /dev/urandom; } >"$work/small.bmp"
for size in "${table_sizes[@]}"; do
    table_folder "$work/table-$size" "$size" "$work/small.bmp"
done
small=$work/table-1
[ -d "$small" ] || table_folder "$small" 1 "$work/small.bmp"

echo
echo "Machine: $(nproc) cores, $(uname -r), target folder on $(findmnt -no FSTYPE -T "$target_dir")"

# --- A full Larkspin! run against the least a Qt program does to show a window -------------------
# Runs the start-up commands in turn, in an order that rotates so none always runs first.
startup_names=(minimal label floor larkspin)
startup_run() {
    case ${startup_names[$1]} in
    minimal) measure "$small" "$minimal" ;;
    label) measure "$small" "$minimal" --label ;;
    floor) measure "$small" "$floor" "$target_dir/Quib.bmp" ;;
    larkspin) measure "$small" "$larkspin" ;;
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
echo
echo "Larkspin! from start to exit (70 KB picture, 1-row table), wall time, offscreen"
# shellcheck disable=SC2046,SC2086 # each list splits into its figures
{
    figure_row "minimal Qt program (one window, first paint)" ms - $(scaled 1000 ${startup_times[0]})
    figure_row "the same with one 18 pt text label" ms - $(scaled 1000 ${startup_times[1]})
    figure_row "floor: window, label, one row, durable copy" ms - $(scaled 1000 ${startup_times[2]})
    figure_row "Larkspin!" ms - $(scaled 1000 ${startup_times[3]})
    figure_row "Larkspin! / minimal, round by round" x 1.25 $(ratios "${startup_times[3]}" "${startup_times[0]}")
    figure_row "Larkspin! / minimal with label, round by round" x 1.1 $(ratios "${startup_times[3]}" "${startup_times[1]}")
    figure_row "Larkspin! / floor, round by round" x - $(ratios "${startup_times[3]}" "${startup_times[2]}")
}

# --- Instructions, floor and Larkspin!, over tables of growing size -------------------------------
# Instructions are steadier than wall time on a busy machine: callgrind counts every instruction
# of the process from start to exit, offscreen and on a real X server (Xvfb with openbox), where
# the X platform plugin does what offscreen leaves out (the window icon, the window manager's
# messages). The floor shows the same window and label, reads one row drawn at random by its
# rowid and makes the same durable copy; what Larkspin! costs beyond it is its own. Each round
# runs every command side by side, each with a data folder of its own so no copy waits for
# another's lock.
# callgrind_count OUT FOLDER COMMAND...: the instruction count of COMMAND, run from FOLDER, into OUT.
callgrind_count() {
    local out=$1 folder=$2
    shift 2
    mkdir -p "$out.data/Quibbetizer"
    (cd "$folder" && XDG_DATA_HOME=$out.data valgrind --tool=callgrind \
        --callgrind-out-file="$out.cg" "$@" >/dev/null 2>&1) ||
        { echo "bench: failed under callgrind: $*" >&2; return 1; }
    awk '$1 == "summary:" { print $2 }' "$out.cg" >"$out"
}
# instruction_figures PLATFORM: floor and Larkspin! at every table size, cg_runs rounds.
instruction_figures() {
    local j size jobs counts=$work/counts floor_at larkspin_at sizes_floor=() sizes_larkspin=()
    rm -rf "$counts"
    mkdir -p "$counts"
    for ((j = 0; j < cg_runs; j++)); do
        jobs=()
        for size in "${table_sizes[@]}"; do
            callgrind_count "$counts/floor-$size-$j" "$work/table-$size" \
                "$floor" "$counts/floor-$size-$j.data/Quibbetizer/Quib.bmp" &
            jobs+=($!)
            callgrind_count "$counts/larkspin-$size-$j" "$work/table-$size" "$larkspin" &
            jobs+=($!)
        done
        await_jobs "${jobs[@]}"
    done
    echo
    echo "Instructions from start to exit (callgrind, millions), $1"
    for size in "${table_sizes[@]}"; do
        floor_at=$(cat "$counts"/floor-"$size"-*[0-9])
        larkspin_at=$(cat "$counts"/larkspin-"$size"-*[0-9])
        # shellcheck disable=SC2046,SC2086 # each list splits into its figures
        {
            figure_row "floor, $size-row table" M - $(scaled 1e6 $floor_at)
            figure_row "Larkspin!, $size-row table" M - $(scaled 1e6 $larkspin_at)
            if [ "$size" = 1 ] || [ "$size" = 32767 ]; then
                figure_row "  Larkspin! / floor, round by round" x 1.02 \
                    $(ratios "$larkspin_at" "$floor_at")
            else
                figure_row "  Larkspin! / floor, round by round" x - $(ratios "$larkspin_at" "$floor_at")
            fi
        }
        # shellcheck disable=SC2086 # each list splits into its figures
        sizes_floor+=("$size:$(median $floor_at)")
        # shellcheck disable=SC2086
        sizes_larkspin+=("$size:$(median $larkspin_at)")
    done
    if ((${#table_sizes[@]} > 1)); then
        growth_row "growth with the table, floor" "instructions" "${sizes_floor[@]}"
        growth_row "growth with the table, Larkspin!" "instructions" "${sizes_larkspin[@]}"
    fi
}
have_x=1
for tool in Xvfb openbox dbus-daemon; do
    command -v "$tool" >/dev/null || have_x=0
done
if ((have_x)); then
    start_xvfb "$work/x" 1024x768 30
    start_session_bus "$work/x"
    start_openbox "$work/x" 30
fi
if ! command -v valgrind >/dev/null; then
    echo
    echo "Instructions: valgrind is not installed; the callgrind counts are left out."
else
    instruction_figures offscreen
    if ((have_x)); then
        QT_QPA_PLATFORM=xcb instruction_figures "on Xvfb with openbox"
    else
        echo
        echo "Instructions on a real X server: Xvfb, openbox or dbus-daemon is missing; left out."
    fi
fi

# --- The copy of a big picture against cp and its fsyncs -----------------------------------------
# The peer does what the updater's copy does with the tools: cp into a temporary name in the
# target folder, fsync it (sync FILE), rename it over the target, fsync the folder.
# shellcheck disable=SC2016 # the inner shell expands its own arguments
peer_copy='cp "$1" "$2.new" && sync "$2.new" && mv "$2.new" "$2" && sync "$(dirname "$2")"'
echo
echo "Copy of a picture into the target folder, wall time, the two in turn each round"
echo "  (page cache warm; the copies removed and everything synced before each run)"
for size in "${copy_sizes[@]}"; do
    head -c "$((size << 20))" /dev/urandom >"$work/big-$size.bmp"
    sync
    ours_times="" peer_times=""
    for ((i = 0; i < copy_runs; i++)); do
        for ((k = 0; k < 2; k++)); do
            rm -f "$target_dir/Quib.bmp" "$target_dir/copy.bmp"
            sync
            if (((i + k) % 2 == 0)); then
                measure "$work" "$copy" "$work/big-$size.bmp" "$target_dir/Quib.bmp"
                ours_times+=" $time_us"
                cmp -s "$work/big-$size.bmp" "$target_dir/Quib.bmp" ||
                    fail "the copy differs"
            else
                measure "$work" sh -c "$peer_copy" sh "$work/big-$size.bmp" "$target_dir/copy.bmp"
                peer_times+=" $time_us"
            fi
        done
    done
    # shellcheck disable=SC2046,SC2086 # each list splits into its figures
    {
        figure_row "$size MiB: cp, fsync, mv, folder fsync" ms - $(scaled 1000 $peer_times)
        figure_row "$size MiB: the updater's copy" ms - $(scaled 1000 $ours_times)
        figure_row "$size MiB: updater's copy / peer, round by round" x 1.02 $(ratios "$ours_times" "$peer_times")
    }
done
rm -f "$target_dir/copy.bmp"

# --- Peak memory of a run with the biggest picture and with a small one --------------------------
biggest=${copy_sizes[-1]}
table_folder "$work/big" 1 "$work/big-$biggest.bmp"
big_rss=() small_rss=() big_times=()
for ((i = 0; i < copy_runs; i++)); do
    rm -f "$target_dir/Quib.bmp" && sync
    measure "$work/big" "$larkspin"
    big_rss+=("$rss_kb") big_times+=("$time_us")
    rm -f "$target_dir/Quib.bmp" && sync
    measure "$small" "$larkspin"
    small_rss+=("$rss_kb")
done
echo
echo "Larkspin! peak memory (max RSS of the process)"
# shellcheck disable=SC2046 # each list splits into its figures
{
    figure_row "with the 70 KB picture" MiB - $(scaled 1024 "${small_rss[@]}")
    figure_row "with the $biggest MiB picture" MiB - $(scaled 1024 "${big_rss[@]}")
    figure_row "  the difference, round by round" MiB 1 \
        $(paste <(printf '%s\n' "${big_rss[@]}") <(printf '%s\n' "${small_rss[@]}") | awk '{ print ($1 - $2) / 1024 }')
    figure_row "full run with the $biggest MiB picture" ms - $(scaled 1000 "${big_times[@]}")
}

# --- The editor: add to a full-size list ---------------------------------------------------------
# Runs bench_editor from FOLDER and prints its "name value" lines.
editor_figures() {
    local folder=$1
    shift
    (cd "$folder" && "$bench_editor" "$@") || fail "failed: bench_editor $*"
}
# figures NAME OUTPUT: every value on NAME's line, one a line.
figures() { awk -v name="$1" '$1 == name { for (i = 2; i <= NF; i++) print $i }' <<<"$2"; }

mkdir -p "$work/add"
{ printf 'BM'; head -c 200 /dev/zero; } >"$work/add/new.bmp"
add=$(editor_figures "$work/add" add "$work/add")
echo
echo "Editor: adding one entry to a list of 32766, in one process"
# shellcheck disable=SC2046 # each list splits into its figures
{
    figure_row "Command1 handler" ms 20 $(figures add_handler_ms "$add")
    figure_row "handler and the repaint after it" ms - $(figures add_with_paint_ms "$add")
}

# --- The editor's Save, as a process and as the action in the window ------------------------------
# The Save as a whole process (bench_save: the table module's replaceAll of the same list) against
# the sqlite3 tool making the same rows in one transaction with one INSERT ... SELECT, round by
# round; and the action in the running editor (File > Save, answered Yes, until the table is on
# disk) against the same tool.
mkdir -p "$work/save"
"$make_database" "$work/save/Quibbet!.mdb" >/dev/null
saved_table() { sqlite3 "$work/save/Quibbet!.mdb" "SELECT Pictures, Number FROM Quibbetizer ORDER BY rowid;" | cksum; }
# save_sql COUNT: the tool's script for COUNT entries, over a table of COUNT rows.
save_sql() {
    cat <<SQL
BEGIN;
DELETE FROM Quibbetizer;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $1 - 1)
INSERT INTO Quibbetizer (Pictures, Number)
SELECT printf('/home/tamsin/Pictures/Album %03d/Picture %05d.bmp', i / 100, i), i FROM n;
COMMIT;
SQL
}
save_process_at=() save_tool_at=() save_action_at=()
for size in "${save_sizes[@]}"; do
    save_sql "$size" >"$work/save-$size.sql"
    measure "$work/save" "$save_process" "$size"
    editor_table=$(saved_table)
    measure "$work/save" sqlite3 "Quibbet!.mdb" ".read $work/save-$size.sql"
    [ "$(saved_table)" = "$editor_table" ] ||
        fail "the sqlite3 tool did not leave the rows the editor's Save leaves"
    ours_times="" tool_times="" start_times=""
    for ((i = 0; i < save_runs; i++)); do
        for ((k = 0; k < 3; k++)); do
            case $(((i + k) % 3)) in
            0) measure "$work/save" "$save_process" "$size" && ours_times+=" $time_us" ;;
            1) measure "$work/save" sqlite3 "Quibbet!.mdb" ".read $work/save-$size.sql" && tool_times+=" $time_us" ;;
            2) measure "$work/save" sqlite3 "Quibbet!.mdb" "SELECT 1;" && start_times+=" $time_us" ;;
            esac
        done
    done
    action=$(editor_figures "$work/save" save "$size")
    action_x=
    if ((have_x)); then
        action_x=$(QT_QPA_PLATFORM=xcb editor_figures "$work/save" save "$size")
    fi
    # shellcheck disable=SC2086 # each list splits into its figures
    tool_median=$(median $tool_times)
    echo
    echo "Editor: saving a list of $size entries over a table of $size rows"
    # shellcheck disable=SC2046,SC2086 # each list splits into its figures
    {
        figure_row "sqlite3 tool, one INSERT ... SELECT" ms - $(scaled 1000 $tool_times)
        figure_row "  the tool's start-up alone (SELECT 1)" ms - $(scaled 1000 $start_times)
        figure_row "Save as a process of its own (bench_save)" ms - $(scaled 1000 $ours_times)
        if [ "$size" -ge 10000 ]; then
            figure_row "  process / tool, round by round" x 1.0 $(ratios "$ours_times" "$tool_times")
        else
            figure_row "  process / tool, round by round" x - $(ratios "$ours_times" "$tool_times")
        fi
        figure_row "the action in the editor, from Yes, offscreen" ms - $(figures save_from_yes_ms "$action")
        figure_row "  action / the tool's median" x 1.0 \
            $(figures save_from_yes_ms "$action" | awk -v t="$tool_median" '{ print $1 * 1000 / t }')
        figure_row "  the whole handler, opening the table too" ms - $(figures save_editor_ms "$action")
        if [ -n "$action_x" ]; then
            figure_row "the action in the editor, from Yes, on Xvfb" ms - $(figures save_from_yes_ms "$action_x")
            figure_row "  action / the tool's median" x 1.0 \
                $(figures save_from_yes_ms "$action_x" | awk -v t="$tool_median" '{ print $1 * 1000 / t }')
        fi
        figure_row "table module replaceAll, in one process" ms - $(figures save_module_ms "$action")
    }
    # shellcheck disable=SC2046,SC2086 # each list splits into its figures
    save_process_at+=("$size:$(median $(scaled 1000 $ours_times))")
    # shellcheck disable=SC2046,SC2086
    save_tool_at+=("$size:$(median $(scaled 1000 $tool_times))")
    # shellcheck disable=SC2046
    save_action_at+=("$size:$(median $(figures save_from_yes_ms "$action"))")
done
if ((${#save_sizes[@]} > 1)); then
    echo
    growth_row "growth of Save as a process" ms "${save_process_at[@]}"
    growth_row "growth of the tool's save" ms "${save_tool_at[@]}"
    growth_row "growth of the action in the editor" ms "${save_action_at[@]}"
fi

# Instructions of the two whole processes (callgrind), where wall time is dominated by the disk:
# each round runs every size side by side, each over a table of its own size.
if command -v valgrind >/dev/null; then
    counts=$work/save-counts
    mkdir -p "$counts"
    for size in "${save_sizes[@]}"; do
        mkdir -p "$counts/base-$size"
        "$make_database" "$counts/base-$size/Quibbet!.mdb" >/dev/null
        (cd "$counts/base-$size" && "$save_process" "$size")
    done
    for ((j = 0; j < cg_runs; j++)); do
        jobs=()
        for size in "${save_sizes[@]}"; do
            for who in ours tool; do
                mkdir -p "$counts/$who-$size-$j.folder"
                cp "$counts/base-$size/Quibbet!.mdb" "$counts/$who-$size-$j.folder/"
                if [ "$who" = ours ]; then
                    callgrind_count "$counts/$who-$size-$j" "$counts/$who-$size-$j.folder" \
                        "$save_process" "$size" &
                else
                    callgrind_count "$counts/$who-$size-$j" "$counts/$who-$size-$j.folder" \
                        sqlite3 "Quibbet!.mdb" ".read $work/save-$size.sql" &
                fi
                jobs+=($!)
            done
        done
        await_jobs "${jobs[@]}"
    done
    echo
    echo "Save as a whole process, instructions (callgrind, millions)"
    ours_at=() tool_at=()
    for size in "${save_sizes[@]}"; do
        ours_counts=$(cat "$counts"/ours-"$size"-*[0-9])
        tool_counts=$(cat "$counts"/tool-"$size"-*[0-9])
        # shellcheck disable=SC2046,SC2086 # each list splits into its figures
        {
            figure_row "$size entries: sqlite3 tool, one INSERT ... SELECT" M - $(scaled 1e6 $tool_counts)
            figure_row "$size entries: Save as a process (bench_save)" M - $(scaled 1e6 $ours_counts)
            figure_row "  process / tool, round by round" x - $(ratios "$ours_counts" "$tool_counts")
            ours_at+=("$size:$(median $ours_counts)")
            tool_at+=("$size:$(median $tool_counts)")
        }
    done
    if ((${#save_sizes[@]} > 1)); then
        growth_row "growth of Save as a process" instructions "${ours_at[@]}"
        growth_row "growth of the tool's save" instructions "${tool_at[@]}"
    fi
fi

# The folder benchmark starts a session of its own.
end_tracked
bash "$root/bench/editor_folder.sh" "$bench_editor" "$work"
