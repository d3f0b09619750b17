#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Xfce, on a real X server with openbox, the real xfconfd and xfdesktop on a private D-Bus
# session. Each run gives every monitor's and workspace's last-image property a fresh name of
# the picture, and a screenshot of the root window shows it; after Quib.bmp is replaced the
# next run names a new fresh name, removes the one before, and the screen shows the new picture.
# Cases: xfdesktop running, with the properties it writes itself if any (the home's name has
# quotes, "$", a line break and "é"); no properties yet, as before xfdesktop first starts, with the
# monitors named by the real xrandr and xfdesktop started after the run; no properties and an
# xrandr (a stand-in) that names no monitor, which is refused with one line and changes nothing;
# xfconf-query refusing every change, or all but the first: the run fails, and the fresh names
# left are the ones some property names, no more (the one the refused run made goes, unless a
# property names it already), so nothing piles up and nothing shown goes missing.
# Usage: show_xfce_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2
xfconfd=/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd

if [ "${3-}" != --inside ]; then
    need_tools dash Xvfb openbox xfconf-query xfdesktop xwininfo xprop xrandr import convert dbus-daemon
    [ -x "$xfconfd" ] || missing "$xfconfd is not installed (Debian package xfconf)"
    fresh_dir "$work"
    odd=$(printf 'q%su"o$t\né' "'")
    for case in xfdesktop-running no-properties-yet nothing-set sets-fail; do
        mkdir -p "$work/$case"
        home=$work/$case/home
        [ "$case" != xfdesktop-running ] || home=$work/$case/$odd
        clean_session "$home" "$work/$case/runtime"
        sh "$0" "$show" "$work/$case" --inside "$case" || fail "$case failed"
    done
    echo "PASS"
    exit 0
fi
case=$4
# The session bus starts with this environment, so its services see only this home.
start_session_bus "$work"
# Each case's X server is gone before the next starts, which may otherwise pick its number: the
# case ends what it started, and waits for it.
data=$HOME/.local/share
shown=$data/Quibbetizer/shown

start_xvfb "$work" 320x240 60
start_openbox "$work" 10
openbox_ready() {
    xprop -root _NET_NUMBER_OF_DESKTOPS | grep -q ' = 4$'
}
xvfb_state() {
    if kill -0 "$xvfb_pid" 2>/dev/null; then echo running; else echo gone; fi
}
wait_for 10 openbox_ready ||
    fail "openbox made no four workspaces: $(cat "$work/openbox.log"); Xvfb on $DISPLAY, $(xvfb_state): $(cat "$work/xvfb.log")"
"$xfconfd" >"$work/xfconfd.log" 2>&1 &
track $!
# The pictures xfdesktop shows, one per monitor and workspace. A system's defaults may also give
# the old per-monitor form that no xfdesktop of today reads (desktop-base 13 does, for monitor0
# and monitor1, through libxfce4util's profile folder); those are said, and left alone.
image_properties() {
    xfconf-query -c xfce4-desktop -l 2>/dev/null |
        grep -E '^/backdrop/screen[0-9]+/monitor[^/]*/workspace[0-9]+/last-image$' || :
}
unread_properties=$(xfconf-query -c xfce4-desktop -l 2>/dev/null |
    grep -E '^/backdrop/screen[0-9]+/monitor[^/]*/last-image$' || :)
[ -z "$unread_properties" ] ||
    printf 'fact: the system defaults give also %s\n' "$(printf '%s\n' "$unread_properties" | tr '\n' ' ')"

# xfdesktop is ready once its desktop window covers the screen.
xfdesktop_ready() {
    xwininfo -root -tree | grep -q '("xfdesktop" "Xfdesktop")  320x240+0+0'
}

start_xfdesktop() {
    xfdesktop >"$work/xfdesktop.log" 2>&1 &
    track $!
    wait_for 10 xfdesktop_ready ||
        fail "xfdesktop made no desktop window: $(cat "$work/xfdesktop.log")"
}

# The X server's one monitor, with openbox's four workspaces.
expected_properties='/backdrop/screen0/monitorscreen/workspace0/last-image
/backdrop/screen0/monitorscreen/workspace1/last-image
/backdrop/screen0/monitorscreen/workspace2/last-image
/backdrop/screen0/monitorscreen/workspace3/last-image'

properties_written() {
    [ "$(image_properties)" = "$expected_properties" ]
}

# start_xfdesktop_and_see: xfdesktop started, and what it wrote at start said: 4.18 writes the
# properties of its monitor's workspaces; 4.20 writes none (the first run makes them).
start_xfdesktop_and_see() {
    start_xfdesktop
    if wait_for 10 properties_written; then
        echo "fact: $(release_of xfdesktop4) writes its monitor's properties at start"
    elif [ -z "$(image_properties)" ]; then
        echo "fact: $(release_of xfdesktop4) writes no properties of its own at start"
    else
        fail "xfdesktop wrote $(image_properties)"
    fi
}

# named_by_properties: the fresh names that the properties name, one a line.
named_by_properties() {
    for property in $(image_properties); do
        name=$(xfconf-query -c xfce4-desktop -p "$property")
        [ -e "$name" ] || fail "$property names $name, which is gone"
        printf '%s\n' "${name##*/}"
    done | LC_ALL=C sort -u
}

case $case in
xfdesktop-running)
    start_xfdesktop_and_see
    ;;
sets-fail)
    start_xfdesktop_and_see
    new_picture "$data" "$orange"
    XDG_CURRENT_DESKTOP=XFCE dash "$show" || fail "the first run failed"
    await_colour "$orange_rgb" "$work/shot.png" shot_root
    first=$(shown_names "$data/Quibbetizer")
    # Refuses each change from the Nth on (counted in the file sets).
    real=$(command -v xfconf-query)
    mkdir -p "$work/bin"
    cat >"$work/bin/xfconf-query" <<STANDIN
#!/bin/sh
case " \$* " in
*" -s "*)
    n=\$((\$(cat "$work/sets") + 1))
    echo "\$n" >"$work/sets"
    [ "\$n" -lt "\$(cat "$work/refuse-from")" ] || { echo "refused by the test" >&2; exit 1; }
    ;;
esac
exec "$real" "\$@"
STANDIN
    chmod +x "$work/bin/xfconf-query"
    # refuse from|what is left: the first run's name, or also the refused run's own
    for refused in '1|first' '2|both'; do
        echo 0 >"$work/sets"
        echo "${refused%|*}" >"$work/refuse-from"
        new_picture "$data" "$blue"
        if PATH=$work/bin:$PATH XDG_CURRENT_DESKTOP=XFCE dash "$show" 2>"$work/errors"; then
            fail "refused from change ${refused%|*}: the run succeeded"
        fi
        expect_line "$work/errors" "quibbetizer-show: xfconf-query failed (status 1)"
        names=$(shown_names "$data/Quibbetizer" | LC_ALL=C sort)
        [ "$names" = "$(named_by_properties)" ] ||
            fail "refused from change ${refused%|*}: $shown holds $names; the properties name $(named_by_properties)"
        case ${refused#*|} in
        first) [ "$names" = "$first" ] || fail "the refused run left $names" ;;
        both) [ "$(printf '%s\n' "$names" | wc -l)" -eq 2 ] || fail "the partly refused run left $names" ;;
        esac
    done
    new_picture "$data" "$orange"
    XDG_CURRENT_DESKTOP=XFCE dash "$show" || fail "the run after the refused ones failed"
    names=$(shown_names "$data/Quibbetizer")
    [ "$(printf '%s\n' "$names" | wc -l)" -eq 1 ] || fail "after a good run $shown holds $names"
    [ "$names" = "$(named_by_properties)" ] || fail "the properties name $(named_by_properties), not $names"
    await_colour "$orange_rgb" "$work/shot.png" shot_root
    echo "ok: $case"
    exit 0
    ;;
no-properties-yet) ;;
nothing-set)
    mkdir -p "$work/bin"
    printf '#!/bin/sh\necho "Monitors: 0"\n' >"$work/bin/xrandr"
    chmod +x "$work/bin/xrandr"
    PATH=$work/bin:$PATH
    new_picture "$data" "$orange"
    before=$(tree_listing "$HOME")
    if XDG_CURRENT_DESKTOP=XFCE dash "$show" 2>"$work/errors"; then
        fail "ran with no monitor to name"
    else
        status=$?
    fi
    [ "$status" -eq 1 ] || fail "status $status"
    [ "$(cat "$work/errors")" = "quibbetizer-show: found Xfce with no background set yet and no monitor that xrandr names; set a background once in Desktop settings, then run quibbetizer-show again" ] ||
        fail "said: $(cat "$work/errors")"
    [ "$(tree_listing "$HOME")" = "$before" ] || fail "the refused run changed $HOME"
    [ -z "$(image_properties)" ] || fail "the refused run set $(image_properties)"
    echo "ok: $case"
    exit 0
    ;;
esac

previous=
for colour in "$orange|$orange_rgb" "$blue|$blue_rgb"; do
    new_picture "$data" "${colour%|*}"
    XDG_CURRENT_DESKTOP=XFCE dash "$show" || fail "the run failed"
    fresh=$(shown_names "$data/Quibbetizer")
    [ "$(printf '%s\n' "$fresh" | wc -l)" -eq 1 ] || fail "$shown holds $fresh"
    fresh=$shown/$fresh
    [ "$fresh" != "$previous" ] || fail "the same name twice: $fresh"
    cmp -s "$fresh" "$data/Quibbetizer/Quib.bmp" || fail "$fresh is not the picture"
    properties=$(image_properties)
    [ "$properties" = "$expected_properties" ] || fail "the properties are $properties"
    for property in $properties; do
        [ "$(xfconf-query -c xfce4-desktop -p "$property")" = "$fresh" ] ||
            fail "$property names $(xfconf-query -c xfce4-desktop -p "$property")"
    done
    [ "$case" != no-properties-yet ] || [ -n "$previous" ] || start_xfdesktop
    await_colour "${colour#*|}" "$work/shot.png" shot_root
    previous=$fresh
done
echo "ok: $case"
