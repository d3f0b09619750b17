# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The benchmarks' library, sourced by bench/run.sh and bench/editor_folder.sh: the tests' own
# (testing/test_lib.sh: its displays, window managers, buses and the end of what a script
# started), with a benchmark's word in its failures, and the benchmarks' one set of statistics.
# Every figure is a list of rounds; a row shows its median with its minimum and maximum and the
# number of rounds, never the best round, and a target is judged on the median.
# shellcheck source=../testing/test_lib.sh
. "${0%/*}/../testing/test_lib.sh"
# shellcheck disable=SC2034 # test_lib.sh's
fail_word=bench

# await_jobs PID...: waits for each background job; one that failed ends the script.
await_jobs() {
    local job
    for job in "$@"; do
        wait "$job" || exit 1
    done
}

# median VALUE...: the middle value (the lower middle of an even count).
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# ratios "A..." "B...": A[i] / B[i] for two lists of figures in round order, one a line.
ratios() {
    # shellcheck disable=SC2086 # each list splits into its figures
    paste <(printf '%s\n' $1) <(printf '%s\n' $2) | awk '{ print $1 / $2 }'
}

# scaled SCALE VALUE...: each figure divided by SCALE, one a line.
scaled() {
    local scale=$1
    shift
    printf '%s\n' "$@" | awk -v s="$scale" '{ printf "%.6g\n", $1 / s }'
}

verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit ? "PASS" : "MISS") }'; }

# The printf format of a figure in UNIT.
unit_format() {
    case $1 in
    x) echo '%.3f' ;;
    ms | MiB) echo '%.1f' ;;
    M) echo '%.2f' ;;
    B/name | K/row) echo '%.0f' ;;
    *) echo '%.2f' ;;
    esac
}

# figure_row LABEL UNIT TARGET VALUE...: "median M  (min A, max B; N rounds) UNIT", and with a
# TARGET other than "-" the target and the verdict on the median.
figure_row() {
    local label=$1 unit=$2 target=$3 line
    shift 3
    line=$(printf '%s\n' "$@" | sort -g | awk -v f="$(unit_format "$unit")" -v u="$unit" '
        { v[NR] = $1 }
        END { printf "median " f " (min " f ", max " f "; %d rounds) %s", v[int((NR + 1) / 2)], v[1], v[NR], NR, u }')
    if [ "$target" = - ]; then
        printf '  %-54s %s\n' "$label" "$line"
    else
        printf '  %-54s %-44s target <= %s %s\n' "$label" "$line" "$target" \
            "$(verdict "$(median "$@")" "$target")"
    fi
}

# growth_row LABEL UNIT SIZE:MEDIAN...: how a figure grows with the size it was measured at. Prints
# the cost of each item added between one size and the next (UNIT per item), and calls the
# growth flat when all the items added change the figure by less than 1 %, linear when the last
# of those costs is within a quarter of the first, n log n when it has grown about as log n has,
# and faster than that otherwise.
growth_row() {
    local label=$1 unit=$2
    shift 2
    printf '%s\n' "$@" | awk -v label="$label" -v unit="$unit" -F: '
        { n[NR] = $1; m[NR] = $2 }
        END {
            line = ""
            for (i = 2; i <= NR; i++) {
                c[i] = (m[i] - m[i - 1]) / (n[i] - n[i - 1])
                line = line sprintf("%s%d-%d: %.3g", (i > 2 ? ", " : ""), n[i - 1], n[i], c[i])
            }
            if (NR < 2) exit
            first = c[2]; last = c[NR]
            # log n grows by this factor between the middles of the first and last steps
            logs = log((n[NR] + n[NR - 1]) / 2) / log((n[2] + n[1]) / 2)
            # what all the items added cost, against the figure at the smallest size
            if ((m[NR] - m[1]) * (m[NR] - m[1]) < (0.01 * m[1]) * (0.01 * m[1])) kind = "flat (within 1 % of the smallest size)"
            else if (first <= 0 || last <= first * 1.25) kind = "linear"
            else if (last <= first * logs * 1.25) kind = "n log n"
            else kind = "faster than n log n"
            printf "  %-54s %s per item added (%s): %s\n", label, unit, line, kind
        }'
}
