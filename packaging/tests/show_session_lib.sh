# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=sh disable=SC2034,SC2154 # sourced: the tests set show and work
# Helpers for the tests of quibbetizer-show on real desktop shells, sourced after test_lib.sh
# and show_lib.sh. Each shell runs in a session of its own: its own HOME, XDG folders and
# runtime folder under a fresh folder in /tmp (short, so socket paths fit), its own session bus
# with its own dconf, and a stand-in system bus that answers nothing. Everything the session
# starts is marked and ended afterwards (run_marked, show_lib.sh).

# in_private_session WORK COMMAND...: runs COMMAND in a fresh session as described above, with
# a private session bus (DBUS_SESSION_BUS_ADDRESS) and system bus, marked with WORK; the
# session's folder is $session_root. Everything it started is ended when it returns, or when
# the test is stopped.
in_private_session() {
    log_dir=$1
    shift
    session_root=$(mktemp -d /tmp/quibbetizer-session-XXXXXX)
    trap 'end_marked "$log_dir"; rm -rf "$session_root"' EXIT
    trap 'exit 1' HUP INT TERM
    clean_session "$session_root/home" "$session_root/runtime"
    unset DBUS_SYSTEM_BUS_ADDRESS DCONF_PROFILE GIO_USE_VFS XDG_SESSION_ID XDG_SEAT XDG_VTNR \
        XDG_SESSION_TYPE XDG_SESSION_DESKTOP DESKTOP_SESSION
    XDG_CONFIG_HOME=$session_root/config XDG_DATA_HOME=$session_root/data
    XDG_CACHE_HOME=$session_root/cache XDG_STATE_HOME=$session_root/state GSETTINGS_BACKEND=dconf
    # No accessibility bus: at start-up a shell waits on it, for up to a minute on a busy machine.
    NO_AT_BRIDGE=1
    export XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME GSETTINGS_BACKEND NO_AT_BRIDGE
    mkdir -p "$HOME/Pictures" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
    chmod 700 "$session_root"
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
    QUIBBETIZER_TEST_MARK=$log_dir dbus-daemon --config-file="$session_root/system-bus.conf" --fork \
        --print-address=3 3>"$session_root/system-bus.address" >"$log_dir/system-bus.log" 2>&1 ||
        fail "the stand-in system bus did not start: $(cat "$log_dir/system-bus.log")"
    DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$session_root/system-bus.address")
    export DBUS_SYSTEM_BUS_ADDRESS
    # The bus and the services it starts log to a file; the command's own output reaches the
    # test's.
    # shellcheck disable=SC2016 # expanded by the shells started
    run_marked "$log_dir" sh -c '
        log=$1
        shift
        exec dbus-run-session -- sh -c "exec \"\$@\" >&3 2>&4 3>&- 4>&-" sh "$@" \
            3>&1 4>&2 >"$log" 2>&1
    ' sh "$log_dir/session-bus.log" "$@"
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

# the_rounds: the rounds every desktop passes; the test defines named_picture and user_chooses
# FILE (sets the background as the desktop's own settings would).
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
