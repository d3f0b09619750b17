# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=sh disable=SC2034,SC2154 # sourced: the tests use the colours and set show, work, shot
# Helpers for the tests of quibbetizer-show on real desktop shells, sourced after test_lib.sh
# and show_lib.sh. Each shell runs in a session of its own: its own HOME, XDG folders and
# runtime folder under a fresh folder in /tmp (short, so socket paths fit), its own session bus
# with its own dconf, and a stand-in system bus that answers nothing. Everything the session
# starts carries a mark in its environment, by which it is ended afterwards, whatever it
# forked or however it detached.

purple='#a000c0' purple_rgb=160,0,192
yellow='#e0e000' yellow_rgb=224,224,0
red='#e00000' red_rgb=224,0,0
green='#00c000' green_rgb=0,192,0
cyan='#00c0c0' cyan_rgb=0,192,192
pink='#ff60a0' pink_rgb=255,96,160

# end_marked MARK: kills every process whose environment holds QUIBBETIZER_TEST_SESSION=MARK.
end_marked() {
    rounds=50
    while [ "$rounds" -gt 0 ]; do
        marked=
        for dir in /proc/[0-9]*; do
            grep -qzxF "QUIBBETIZER_TEST_SESSION=$1" "$dir/environ" 2>/dev/null &&
                marked="$marked ${dir#/proc/}"
        done
        [ -n "$marked" ] || return 0
        # shellcheck disable=SC2086 # a list of pids
        kill -KILL $marked 2>/dev/null || :
        rounds=$((rounds - 1))
        sleep 0.1
    done
    echo "could not end:$marked" >&2
}

# in_private_session WORK COMMAND...: runs COMMAND in a fresh session as described above, with
# a private session bus (DBUS_SESSION_BUS_ADDRESS) and system bus; the session's folder is
# $session_root. Everything it started is ended when it returns, or when the test is stopped.
in_private_session() {
    log_dir=$1
    shift
    session_root=$(mktemp -d /tmp/quibbetizer-session-XXXXXX)
    session_mark="$$-$(date +%s%N)"
    trap 'end_marked "$session_mark"; rm -rf "$session_root"' EXIT
    trap 'exit 1' INT TERM
    unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY DISPLAY SWAYSOCK XAUTHORITY DBUS_SESSION_BUS_ADDRESS \
        DBUS_SYSTEM_BUS_ADDRESS DCONF_PROFILE GIO_USE_VFS INVOCATION_ID XDG_SESSION_ID \
        XDG_SEAT XDG_VTNR XDG_SESSION_TYPE XDG_SESSION_DESKTOP DESKTOP_SESSION
    HOME=$session_root/home XDG_CONFIG_HOME=$session_root/config XDG_DATA_HOME=$session_root/data
    XDG_CACHE_HOME=$session_root/cache XDG_STATE_HOME=$session_root/state
    XDG_RUNTIME_DIR=$session_root/runtime GSETTINGS_BACKEND=dconf
    # No accessibility bus: at start-up a shell waits on it, for up to a minute on a busy machine.
    NO_AT_BRIDGE=1
    export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR \
        GSETTINGS_BACKEND NO_AT_BRIDGE
    mkdir -p "$HOME/Pictures" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" \
        "$XDG_RUNTIME_DIR"
    chmod 700 "$session_root" "$XDG_RUNTIME_DIR"
    cat >"$session_root/system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir=$session_root</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    (
        QUIBBETIZER_TEST_SESSION=$session_mark
        export QUIBBETIZER_TEST_SESSION
        dbus-daemon --config-file="$session_root/system-bus.conf" --fork \
            --print-address=3 3>"$session_root/system-bus.address" >"$log_dir/system-bus.log" 2>&1 ||
            fail "the stand-in system bus did not start: $(cat "$log_dir/system-bus.log")"
        DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$session_root/system-bus.address")
        export DBUS_SYSTEM_BUS_ADDRESS
        # The bus and the services it starts log to a file; the command's own output reaches
        # the test's.
        exec dbus-run-session -- sh -c 'exec "$@" >&3 2>&4 3>&- 4>&-' sh "$@" \
            3>&1 4>&2 >"$log_dir/session-bus.log" 2>&1
    )
}

# has_bus_name NAME: NAME is owned on the session bus.
has_bus_name() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -qx '(true,)'
}

# await_bus_name NAME WHAT LOG: waits up to a minute for NAME (started shells are slow).
await_bus_name() {
    wait_for 120 has_bus_name "$1" || fail "$2 did not appear on the session bus: $(tail -n 20 "$3")"
}

# start_screen WORK: a private X server of a usual size; sets DISPLAY.
start_screen() {
    rm -f "$1/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    wait_for 60 test -s "$1/display" || fail "Xvfb gave no display number: $(cat "$1/xvfb.log")"
    DISPLAY=:$(cat "$1/display")
    export DISPLAY
}

# centre_colour PNG: the colour in the middle of the screenshot, as "r,g,b".
centre_colour() {
    convert "$1" -format '%[pixel:p{w/2,h/2}]' info: 2>/dev/null |
        sed 's/^srgba*(//; s/)$//; s/^\([0-9]*,[0-9]*,[0-9]*\).*/\1/'
}

# screen_colour: a new screenshot (the test's shot function writes $shot) and its middle.
screen_colour() {
    rm -f "$shot"
    shot >"$work/shot.log" 2>&1 || :
    centre_colour "$shot"
}

# seconds_since START: seconds from START (date +%s.%N) to now, to one decimal.
seconds_since() {
    awk -v start="$1" -v now="$(date +%s.%N)" 'BEGIN { printf "%.1f", now - start }'
}

# screen_shows RGB SECONDS: true once the middle of the screen is RGB, within SECONDS.
screen_shows() {
    since=$(date +%s.%N)
    while :; do
        seen=$(screen_colour)
        [ "$seen" != "$1" ] || return 0
        awk -v s="$(seconds_since "$since")" -v limit="$2" 'BEGIN { exit !(s < limit) }' || return 1
        sleep 0.2
    done
}

# await_screen RGB WHAT: the screen shows RGB within a few seconds, or the test fails.
await_screen() {
    screen_shows "$1" 15 ||
        fail "$2: after 15 s the screen still shows ${seen:-nothing (the screenshot failed: $(tail -n 3 "$work/shot.log"))}, not $1"
}

# await_first_screenshot WHAT LOG: waits up to a minute until a screenshot can be taken; a
# shell that has just started, on a busy machine, answers slowly at first.
await_first_screenshot() {
    since=$(date +%s.%N)
    until [ -n "$(screen_colour)" ]; do
        awk -v s="$(seconds_since "$since")" 'BEGIN { exit !(s < 60) }' ||
            fail "$1 gave no screenshot within a minute: $(tail -n 3 "$work/shot.log"); $(tail -n 20 "$2")"
        sleep 0.2
    done
}

# show_now WHAT: runs quibbetizer-show as the timer's service would in this desktop.
show_now() {
    dash "$show" 2>"$work/show.errors" || fail "$1: quibbetizer-show failed: $(cat "$work/show.errors")"
}

# key_holds_picture WHAT: the file the desktop's key names (the test's named_picture) is
# Quib.bmp as it is now, whether by its own name or by another.
key_holds_picture() {
    named=$(named_picture)
    cmp -s "$named" "$XDG_DATA_HOME/Quibbetizer/Quib.bmp" ||
        fail "$1: the desktop's key names $named, which is not the current Quib.bmp"
}

# replaced_round NUMBER COLOUR RGB: Quib.bmp is replaced; whether the desktop follows the
# rename alone is only reported (a desktop given a fresh name cannot); after quibbetizer-show
# the screen must show it.
replaced_round() {
    new_picture "$XDG_DATA_HOME" "$2"
    since=$(date +%s.%N)
    if screen_shows "$3" 4; then
        echo "round $1: the desktop showed the replaced picture on the rename alone, after $(seconds_since "$since") s"
    else
        echo "round $1: the rename alone left $seen on the screen for 4 s"
    fi
    show_now "round $1"
    key_holds_picture "round $1"
    await_screen "$3" "round $1"
}

# the_rounds: the rounds every desktop passes; the test defines shot, named_picture and
# user_chooses FILE (sets the background as the desktop's own settings would).
the_rounds() {
    new_picture "$XDG_DATA_HOME" "$orange"
    show_now "round 1"
    key_holds_picture "round 1"
    await_screen "$orange_rgb" "round 1: the first picture"
    echo "round 1: the first picture is shown"

    replaced_round 2 "$blue" "$blue_rgb"
    replaced_round 3 "$purple" "$purple_rgb"

    # The user shows a picture of their own, then the next run shows Quib.bmp again.
    make_bmp "$HOME/Pictures/own.bmp" "$green"
    user_chooses "$HOME/Pictures/own.bmp"
    await_screen "$green_rgb" "round 4: the user's own picture"
    new_picture "$XDG_DATA_HOME" "$yellow"
    show_now "round 4"
    key_holds_picture "round 4"
    await_screen "$yellow_rgb" "round 4: back to Quib.bmp after the user's picture"
    echo "round 4: back to Quib.bmp after the user's own picture"

    # Larkspin! replaces Quib.bmp just as the user picks their own picture; within a second
    # quibbetizer-show must bring the new Quib.bmp, not the one before.
    new_picture "$XDG_DATA_HOME" "$red"
    user_chooses "$HOME/Pictures/own.bmp"
    since=$(date +%s.%N)
    await_screen "$green_rgb" "round 4b: the user's own picture"
    show_now "round 4b"
    echo "round 4b: quibbetizer-show ran $(seconds_since "$since") s after the user chose their own picture"
    key_holds_picture "round 4b"
    await_screen "$red_rgb" "round 4b: the picture replaced as the user chose their own"
    echo "round 4b: the new Quib.bmp is shown"

    # Quib.bmp is replaced while the user's own picture is shown, and quibbetizer-show runs a
    # little later (by hand, or a slow service).
    user_chooses "$HOME/Pictures/own.bmp"
    await_screen "$green_rgb" "round 4c: the user's own picture"
    new_picture "$XDG_DATA_HOME" "$pink"
    sleep 2
    show_now "round 4c"
    key_holds_picture "round 4c"
    await_screen "$pink_rgb" "round 4c: the picture replaced while the user's own was shown"
    echo "round 4c: the new Quib.bmp is shown"
}
