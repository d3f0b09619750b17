#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# KDE Plasma and LXQt, whose shells are too heavy to run here: stand-ins for
# plasma-apply-wallpaperimage and pcmanfm-qt on PATH record what quibbetizer-show gives them.
# Each run hands over a fresh name holding the picture as it is then, outside Larkspin!'s own
# files; the second run removes the first name, so the folder does not grow; a failing command
# leaves the name shown before and reports the failure.
# Usage: show_kde_lxqt_standin_records_args_test.sh SHOW_SCRIPT WORK_DIR
set -eu
here=$(dirname "$0")
. "$here/test_lib.sh"
. "$here/show_lib.sh"
show=$1 work=$2

need_tools dash convert
fresh_dir "$work"
mkdir -p "$work/bin"
# A stand-in records its arguments, each ended by a NUL, one call a file; FAIL makes it fail.
for tool in plasma-apply-wallpaperimage pcmanfm-qt; do
    cat >"$work/bin/$tool" <<STANDIN
#!/bin/sh
n=\$(ls "$work/calls" | wc -l)
printf '%s\\0' "\$@" >"$work/calls/\$n"
[ ! -e "$work/fail" ] || exit 3
STANDIN
    chmod +x "$work/bin/$tool"
done

# last_path: the path the last call was given (its last argument).
last_path() {
    n=$(($(ls "$work/calls" | wc -l) - 1))
    tr '\0' '\n' <"$work/calls/$n" | tail -n 1
}

# desktop|tool's arguments before the path|home
cases='KDE|plasma-apply-wallpaperimage|k home é
LXQt|pcmanfm-qt --set-wallpaper|l $home'

while IFS='|' read -r desktop before home_name; do
    home=$work/$home_name
    clean_session "$home"
    data=$home/.local/share
    folder=$data/Quibbetizer
    rm -rf "$work/calls" "$work/fail"
    mkdir -p "$work/calls"
    export XDG_CURRENT_DESKTOP=$desktop PATH="$work/bin:$PATH"

    new_picture "$data" "$orange"
    dash "$show" || fail "$desktop: the first run failed"
    first=$(last_path)
    # shellcheck disable=SC2086 # the words of $before
    expected_args=$(set -- $before && shift && printf '%s\n' "$@" "$first")
    [ "$(tr '\0' '\n' <"$work/calls/0")" = "$expected_args" ] ||
        fail "$desktop: called with $(tr '\0' ' ' <"$work/calls/0")"
    case $first in
    "$folder/shown/"*.bmp) ;;
    *) fail "$desktop: given $first, not a fresh name under $folder/shown" ;;
    esac
    cmp -s "$first" "$folder/Quib.bmp" || fail "$desktop: $first does not hold the picture"

    new_picture "$data" "$blue"
    dash "$show" || fail "$desktop: the second run failed"
    second=$(last_path)
    [ "$second" != "$first" ] || fail "$desktop: the same name was given twice: $first"
    cmp -s "$second" "$folder/Quib.bmp" || fail "$desktop: $second does not hold the new picture"
    [ ! -e "$first" ] || fail "$desktop: $first was left behind"
    [ "$(ls -A "$folder/shown")" = "${second##*/}" ] ||
        fail "$desktop: the fresh names folder holds $(ls -A "$folder/shown")"
    [ "$(ls -A "$folder")" = "$(printf 'Quib.bmp\nshown')" ] ||
        fail "$desktop: Larkspin!'s folder holds $(ls -A "$folder")"

    # The desktop refuses the third: status 1, its new name gone, the second one kept.
    touch "$work/fail"
    if dash "$show" 2>"$work/errors"; then
        fail "$desktop: a failing ${before%% *} went unreported"
    fi
    expect_line "$work/errors" "quibbetizer-show: ${before%% *} failed (status 3)"
    [ "$(ls -A "$folder/shown")" = "${second##*/}" ] ||
        fail "$desktop: after a failure the folder holds $(ls -A "$folder/shown")"
    echo "ok: $desktop: $first, then $second"
done <<CASES
$cases
CASES
echo "PASS"
