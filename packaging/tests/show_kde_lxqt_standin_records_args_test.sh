#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# KDE Plasma and LXQt through stand-ins on PATH that record what quibbetizer-show gives them: for
# Plasma a dbus-send that answers for a plasmashell on the session bus and records the script
# Plasma is asked to run; for LXQt pcmanfm-qt (the real shells are run by their own tests). Each
# run hands over a fresh name holding the picture as it is then, outside Larkspin!'s own files;
# for Plasma as a file:// URI in the script, percent-encoded down to characters a script string
# takes as they are, from a home whose name holds quotes, "$", "\", a space and "é"; the second
# run removes the first name, so the folder does not grow; a failing command leaves the name
# shown before and reports the failure. With no plasmashell on the bus the run says so in one
# line and makes nothing. For LXQt the stand-in dbus-send answers for a pcmanfm-qt desktop (a
# stand-in process with the real one's command line and its own environment); then a table of
# its settings as the desktop reads them: the mode "none", or a settings file without a mode, is
# refused with one line and nothing handed over.
# Usage: show_kde_lxqt_standin_records_args_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2

need_tools dash convert flock
fresh_dir "$work"
mkdir -p "$work/bin" "$work/desktop"
# A stand-in records its arguments, each ended by a NUL, one call a file; FAIL makes it fail.
cat >"$work/bin/pcmanfm-qt" <<STANDIN
#!/bin/sh
n=\$(ls "$work/calls" | wc -l)
printf '%s\\0' "\$@" >"$work/calls/\$n"
[ ! -e "$work/fail" ] || exit 3
STANDIN
chmod +x "$work/bin/pcmanfm-qt"

# The desktop's pcmanfm-qt: a process whose command line and environment the script reads.
cat >"$work/desktop/pcmanfm-qt" <<'STANDIN'
#!/bin/sh
# Off the test's output, so that nothing of it can hold CTest's pipe open.
exec >/dev/null 2>&1
trap 'kill "$!"; exit 0' TERM
sleep 300 &
wait
STANDIN
chmod +x "$work/desktop/pcmanfm-qt"
desktop_pid=
at_end '[ -z "$desktop_pid" ] || kill "$desktop_pid" 2>/dev/null || :'
# start_desktop XDG_CONFIG_DIRS ARG...: that process, started with that search path.
start_desktop() {
    [ -z "$desktop_pid" ] || kill "$desktop_pid"
    dirs=$1
    shift
    XDG_CONFIG_DIRS=$dirs "$work/desktop/pcmanfm-qt" "$@" &
    desktop_pid=$!
}

# The session bus as pcmanfm-qt's desktop and plasmashell make it answer (NO_PLASMA: without
# plasmashell); Plasma's scripts are recorded as the calls above.
cat >"$work/bin/dbus-send" <<STANDIN
#!/bin/sh
case "\$*" in
*NameHasOwner\ string:org.pcmanfm.PCManFM) echo '   boolean true' ;;
*NameHasOwner\ string:org.kde.plasmashell)
    if [ -e "$work/no-plasma" ]; then echo '   boolean false'; else echo '   boolean true'; fi ;;
*Properties.Get\ string:org.pcmanfm.Application\ string:desktopManagerEnabled) echo '   variant       boolean true' ;;
*GetConnectionUnixProcessID\ string:org.pcmanfm.PCManFM) echo "   uint32 \$(cat "$work/desktop.pid")" ;;
*' /PlasmaShell org.kde.PlasmaShell.evaluateScript string:'*)
    n=\$(ls "$work/calls" | wc -l)
    printf '%s\\0' "\$@" >"$work/calls/\$n"
    [ ! -e "$work/fail" ] || exit 3
    echo '   ' ;;
*) exit 1 ;;
esac
STANDIN
chmod +x "$work/bin/dbus-send"
mkdir -p "$work/xdg/pcmanfm-qt/lxqt"
printf '[Desktop]\nWallpaperMode=stretch\n' >"$work/xdg/pcmanfm-qt/lxqt/settings.conf"

# last_path: the path the last call was given: its last argument, or for Plasma the URI its
# script holds, which must need no quoting in the script's string.
last_path() {
    n=$(($(ls "$work/calls" | wc -l) - 1))
    last=$(tr '\0' '\n' <"$work/calls/$n" | tail -n 1)
    [ "$desktop" = KDE ] || {
        printf '%s\n' "$last"
        return
    }
    uri=$(script_uri "$(tr '\0' '\n' <"$work/calls/$n" | sed -n '/^string:/,$p')")
    case $uri in
    *"/k%27o%20%22%24%5C%20%C3%A9/.local/share/Quibbetizer/shown/Quib-"*.bmp) ;;
    *) fail "the URI does not encode the home's name as expected: $uri" ;;
    esac
    uri_path "$uri"
}

# desktop|tool's arguments before the path|home
cases='KDE|dbus-send --session --print-reply=literal --dest=org.kde.plasmashell /PlasmaShell org.kde.PlasmaShell.evaluateScript|k'"'"'o "$\ é
LXQt|pcmanfm-qt --set-wallpaper|l $home'

while IFS='|' read -r desktop before home_name; do
    home=$work/$home_name
    clean_session "$home"
    data=$home/.local/share
    folder=$data/Quibbetizer
    rm -rf "$work/calls" "$work/fail"
    mkdir -p "$work/calls"
    export XDG_CURRENT_DESKTOP=$desktop PATH="$work/bin:$PATH"
    if [ "$desktop" = LXQt ]; then
        start_desktop "$work/none:$work/xdg" --desktop --profile=lxqt
        echo "$desktop_pid" >"$work/desktop.pid"
    fi

    new_picture "$data" "$orange"
    dash "$show" || fail "$desktop: the first run failed"
    first=$(last_path)
    # The arguments before the last one (which for Plasma is the script).
    # shellcheck disable=SC2086 # the words of $before
    expected_args=$(set -- $before && shift && printf '%s\n' "$@")
    count=$(printf '%s\n' "$expected_args" | wc -l)
    given=$(tr '\0' '\n' <"$work/calls/0" | head -n "$count")
    if [ "$given" != "$expected_args" ] || [ "$(tr -cd '\0' <"$work/calls/0" | wc -c)" -ne $((count + 1)) ]; then
        fail "$desktop: called with $(tr '\0' ' ' <"$work/calls/0")"
    fi
    case $first in
    "$folder/shown/"*.bmp) ;;
    *) fail "$desktop: given $first, not a fresh name under $folder/shown" ;;
    esac
    cmp -s "$first" "$folder/Quib.bmp" || fail "$desktop: $first does not hold the picture"
    lock_private "$folder"

    new_picture "$data" "$blue"
    dash "$show" || fail "$desktop: the second run failed"
    second=$(last_path)
    [ "$second" != "$first" ] || fail "$desktop: the same name was given twice: $first"
    cmp -s "$second" "$folder/Quib.bmp" || fail "$desktop: $second does not hold the new picture"
    [ ! -e "$first" ] || fail "$desktop: $first was left behind"
    [ "$(shown_names "$folder")" = "${second##*/}" ] ||
        fail "$desktop: the fresh names folder holds $(shown_names "$folder")"
    [ "$(ls -A "$folder")" = "$(printf 'Quib.bmp\nshown')" ] ||
        fail "$desktop: Larkspin!'s folder holds $(ls -A "$folder")"

    # The desktop refuses the third: status 1, its new name gone, the second one kept.
    touch "$work/fail"
    if dash "$show" 2>"$work/errors"; then
        fail "$desktop: a failing ${before%% *} went unreported"
    fi
    expect_line "$work/errors" "quibbetizer-show: ${before%% *} failed (status 3)"
    [ "$(shown_names "$folder")" = "${second##*/}" ] ||
        fail "$desktop: after a failure the folder holds $(shown_names "$folder")"
    rm -f "$work/fail"

    # With no plasmashell on the bus: one line, nothing handed over, no name made.
    if [ "$desktop" = KDE ]; then
        touch "$work/no-plasma"
        calls=$(ls "$work/calls")
        status=0
        dash "$show" 2>"$work/errors" || status=$?
        rm "$work/no-plasma"
        [ "$status" -eq 1 ] || fail "KDE without plasmashell: status $status"
        [ "$(cat "$work/errors")" = "quibbetizer-show: found KDE (XDG_CURRENT_DESKTOP) but no Plasma desktop (plasmashell) on this session's D-Bus; start it (plasmashell) in the session, then run quibbetizer-show again" ] ||
            fail "KDE without plasmashell: said $(cat "$work/errors")"
        [ "$(ls "$work/calls")" = "$calls" ] || fail "KDE without plasmashell: Plasma was given a script"
        [ "$(shown_names "$folder")" = "${second##*/}" ] ||
            fail "KDE without plasmashell: the folder holds $(shown_names "$folder")"
    fi
    echo "ok: $desktop: $first, then $second"
done <<CASES
$cases
CASES
kill "$desktop_pid"
desktop_pid=

# LXQt's settings, read where its desktop reads them: its profile's own file in its
# XDG_CONFIG_HOME (else HOME/.config), else the first of its XDG_CONFIG_DIRS that has one; in a
# file, a missing mode is "none". In each case this run's own environment names other folders.
# A home whose name holds a line break ("two-lines") is read whole from its environment.
# desktop's arguments|its profile|its XDG_CONFIG_HOME ("-": unset)|user file|first system
# file|refused ("ok": shown)|the file named|home (by default a plain one)
cases='--desktop --profile=lxqt|lxqt|-|none|stretch|none|@HOME@/.config/pcmanfm-qt/lxqt/settings.conf
--desktop --profile=lxqt|lxqt|-|nomode|stretch|none|@HOME@/.config/pcmanfm-qt/lxqt/settings.conf
--desktop --profile=lxqt|lxqt|@WORK@/its-config|none|stretch|none|@WORK@/its-config/pcmanfm-qt/lxqt/settings.conf
--desktop --profile=lxqt|lxqt|-|-|none|none|@WORK@/xdg-first/pcmanfm-qt/lxqt/settings.conf
--desktop -p other|other|-|-|-|none|-
--desktop|default|-|none|-|none|@HOME@/.config/pcmanfm-qt/default/settings.conf
--desktop --profile=lxqt|lxqt|-|zoom|none|ok|
--desktop --profile=lxqt|lxqt|-|-|stretch|ok|
--desktop --profile=lxqt|lxqt|@WORK@/its-config|-|stretch|ok|
--desktop --profile lxqt|lxqt|-|-|-|ok|
--desktop --profile=lxqt|lxqt|-|none|stretch|none|@HOME@/.config/pcmanfm-qt/lxqt/settings.conf|two-lines
--desktop --profile=lxqt|lxqt|-|zoom|none|ok||two-lines'

checked=0
while IFS='|' read -r args profile its_config user system mode file home_kind; do
    home=$work/settings-home
    [ "$home_kind" != two-lines ] || home="$work/settings
home"
    rm -rf "$home" "$work/its-config" "$work/xdg-first" "$work/calls" "$work/fail"
    mkdir -p "$work/calls"
    clean_session "$home"
    new_picture "$home/.local/share" "$orange"
    config=$home/.config
    [ "$its_config" = - ] || config=$(printf '%s' "$its_config" | sed "s|@WORK@|$work|")
    if [ "$user" != - ]; then
        mkdir -p "$config/pcmanfm-qt/$profile"
        case $user in
        nomode) printf '[Desktop]\nWallpaper=/a.png\n[Other]\nWallpaperMode=zoom\n' ;;
        *) printf '[Behavior]\nWallpaperMode=zoom\n[Desktop]\nWallpaperMode=%s\n' "$user" ;;
        esac >"$config/pcmanfm-qt/$profile/settings.conf"
    fi
    if [ "$system" != - ]; then
        mkdir -p "$work/xdg-first/pcmanfm-qt/$profile"
        printf '[Desktop]\nWallpaperMode=%s\n' "$system" >"$work/xdg-first/pcmanfm-qt/$profile/settings.conf"
    fi
    # Its environment: this home, its own config home and search path; this run's differ. The
    # last case's pid file goes first, or it would be read for this one's.
    rm -f "$work/desktop.pid"
    (
        [ "$its_config" = - ] || export XDG_CONFIG_HOME="$config"
        # shellcheck disable=SC2086 # the desktop's arguments are words
        start_desktop "$work/missing:$work/xdg-first:$work/xdg" $args
        echo "$desktop_pid" >"$work/desktop.pid"
        wait
    ) &
    runner=$!
    # A busy machine starts even a stand-in slowly.
    wait_for 30 test -s "$work/desktop.pid" || fail "the desktop stand-in did not start"
    desktop_pid=$(cat "$work/desktop.pid")
    wait_for 30 grep -q -- --desktop "/proc/$desktop_pid/cmdline" 2>/dev/null ||
        fail "the desktop stand-in (pid $desktop_pid) has no command line"
    before_run=$(tree_listing "$home")
    status=0
    XDG_CONFIG_HOME=$work/this-config XDG_CONFIG_DIRS=$work/this-xdg XDG_CURRENT_DESKTOP=LXQt \
        dash "$show" 2>"$work/errors" || status=$?
    rm -f "$work/desktop.pid"
    kill "$desktop_pid"
    wait "$runner" || :
    desktop_pid=
    if [ "$mode" = ok ]; then
        [ "$status" -eq 0 ] || fail "case $checked ($args, $user, $system): $(cat "$work/errors")"
        [ -s "$work/calls/0" ] || fail "case $checked: pcmanfm-qt was not called"
    else
        [ "$status" -eq 1 ] || fail "case $checked ($args, $user, $system): status $status"
        case $file in
        -) where="pcmanfm-qt's defaults" ;;
        *) where=$(printf '%s' "$file" | sed "s|@HOME@|$(printf '%s' "$home" | tr '\n' '?')|; s|@WORK@|$work|") ;;
        esac
        [ "$(cat "$work/errors")" = "quibbetizer-show: found LXQt (XDG_CURRENT_DESKTOP) set to show no wallpaper (WallpaperMode=none in $where); choose a wallpaper mode (pcmanfm-qt --desktop-pref bg), then run quibbetizer-show again" ] ||
            fail "case $checked ($args, $user, $system): said $(cat "$work/errors")"
        [ -z "$(ls "$work/calls")" ] || fail "case $checked: pcmanfm-qt was called"
        [ "$(tree_listing "$home")" = "$before_run" ] || fail "case $checked changed $home"
    fi
    echo "ok: LXQt settings: $args, user $user, system $system: $mode"
    checked=$((checked + 1))
done <<CASES
$cases
CASES
[ "$checked" -eq 12 ] || fail "ran $checked settings cases"
echo "PASS"
