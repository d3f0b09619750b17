#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The real Larkspin!, started where there is no database, under a German locale and under C: its
# error line (the same text as its box) is in German in the first and in English in the second.
# Usage: larkspin_speaks_test.sh LARKSPIN WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
program=$1 work=$2
fresh_dir "$work"
status=0
# check LANG EXPECTED: the line Larkspin! prints under LANG, before its box (which nobody
# answers, so it is ended).
check() {
    (cd "$work" && env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$1" QT_QPA_PLATFORM=offscreen \
        XDG_DATA_HOME="$work/data" timeout 6 "$program" 2>"$work/stderr") || true
    line=$(grep "^Larkspin!: " "$work/stderr" || true)
    if [ "$line" != "$2" ]; then
        echo "FAIL: under LANG=$1 Larkspin! said: $line" >&2
        echo "      expected: $2" >&2
        status=1
    fi
}
# shellcheck disable=SC1111 # the German quotes are the message's own
check de_DE.UTF-8 "Larkspin!: Die Datenbank „$work/Quibbet!.mdb“ existiert nicht."
check C "Larkspin!: The database \"$work/Quibbet!.mdb\" does not exist."
exit "$status"
