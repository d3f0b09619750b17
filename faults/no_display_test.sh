#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Both programs started with no display they can reach: each ends with one line on standard
# error and status 1 (not Qt's abort and core dump), and changes nothing; under a C or POSIX
# locale too, where Qt 6.8 would add its warning about the character encoding.
# Usage: no_display_test.sh LARKSPIN QUIBBET MAKE_PICTURE_DATABASE
set -u
larkspin=$1 quibbet=$2 make_database=$3
# shellcheck source=../testing/test_lib.sh
. "${0%/*}/../testing/test_lib.sh"
need_tools sqlite3

work=$(mktemp -d)
at_end 'rm -rf "$work"'
mkdir -p "$work/start" "$work/data" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
printf 'BM a picture' >"$work/picture.bmp"
"$make_database" "$work/start/Quibbet!.mdb" >/dev/null || fail "cannot make the database"
sqlite3 "$work/start/Quibbet!.mdb" \
    "INSERT INTO Quibbetizer VALUES ('$work/picture.bmp', 0)" || fail "cannot fill the database"
cp "$work/start/Quibbet!.mdb" "$work/database.before"

# A display number that no X server here answers.
display=9100
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done

wayland_plugin=no
for plugin in /usr/lib/*/qt6/plugins/platforms/libqwayland*.so; do
    [ -e "$plugin" ] && wayland_plugin=yes
done

tried=0
for program in "$larkspin" "$quibbet"; do
    name=$(basename "$program")
    while IFS='|' read -r case settings; do
        [ -n "$case" ] || continue
        if [ "$case" = "no Wayland compositor" ] && [ "$wayland_plugin" = no ]; then
            echo "skipped: $name, $case (Qt's Wayland plugin is not installed)"
            continue
        fi
        # shellcheck disable=SC2086 # the settings are words for env
        (cd "$work/start" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
            -u XDG_SESSION_TYPE HOME="$work/home" XDG_DATA_HOME="$work/data" \
            XDG_RUNTIME_DIR="$work/runtime" $settings "$program" >"$work/out" 2>"$work/err")
        status=$?
        [ "$status" -eq 1 ] || fail "$name, $case: status $status, not 1; it said: $(cat "$work/err")"
        lines=$(wc -l <"$work/err")
        [ "$lines" -eq 1 ] || fail "$name, $case: $lines lines on standard error, not one: $(cat "$work/err")"
        grep -q "^$name: " "$work/err" || fail "$name, $case: the line does not name the program: $(cat "$work/err")"
        # The locale changes nothing of what is said.
        case $case in
        "no display set") said=$(cat "$work/err") ;;
        "no display set, "*) [ "$(cat "$work/err")" = "$said" ] || fail "$name, $case: said $(cat "$work/err"), not $said" ;;
        esac
        [ -z "$(ls -A "$work/data")" ] || fail "$name, $case: the data home was changed: $(ls -A "$work/data")"
        cmp -s "$work/start/Quibbet!.mdb" "$work/database.before" || fail "$name, $case: the database was changed"
        [ "$(ls -A "$work/start")" = 'Quibbet!.mdb' ] || fail "$name, $case: the start folder was changed: $(ls -A "$work/start")"
        echo "ok: $name, $case: $(cat "$work/err")"
        tried=$((tried + 1))
    done <<CASES
no display set|
no display set, C locale|LC_ALL=C
no display set, POSIX locale from LANG|LC_ALL= LC_CTYPE= LANG=POSIX
DISPLAY naming no server|DISPLAY=:$display
no Wayland compositor|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=quibbetizer-none
CASES
done
echo "PASS: $tried cases"
