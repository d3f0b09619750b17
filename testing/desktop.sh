# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=sh disable=SC2154,SC2317,SC2034
# The tests of quibbetizer-show on real desktop shells, brought in by test_lib.sh after show.sh.
# A test runs its session through in_desktop_login (its home under its work folder) or
# in_private_session (its home under a fresh folder in /tmp). Some helpers and values are used
# only by the tests.

# A home name with quotes, "$", a backslash, a space, a line break and "é".
# shellcheck disable=SC2016 # the "$" is part of the name
odd_home=$(printf 'q%su"o$t\\b \n\303\251' "'")

# need_desktop_session [TOOL]...: skips unless what start_desktop_session and the screen sampler
# use, and the TOOLs, are installed.
need_desktop_session() {
    need_tools dash Xvfb dbus-daemon dbus-send xprop import convert setsid "$@"
}

# in_desktop_login WORK COMMAND...: COMMAND through run_marked, with a short private runtime
# folder in /tmp for start_desktop_session, plain as /run/user/UID is, whatever the build path
# holds: the bus address and the sockets in it take its name as it is. It is removed once
# everything the session started has ended.
in_desktop_login() {
    shift
    QUIBBETIZER_TEST_RUNTIME=$(mktemp -d /tmp/quibbetizer-runtime-XXXXXX)
    export QUIBBETIZER_TEST_RUNTIME
    at_end "rm -rf '$(quoted "$QUIBBETIZER_TEST_RUNTIME")'"
    login_status=0
    run_marked "$@" || login_status=$?
    rm -rf "$QUIBBETIZER_TEST_RUNTIME"
    return "$login_status"
}

# desktop_login_test THIRD_ARG NEED...: how a test of a real desktop shell starts, given its
# third argument: on its first run it skips unless NEED (a need_ function and its arguments)
# finds what it needs, then runs again inside in_desktop_login and ends there (run_inside);
# inside (--inside), it goes on.
desktop_login_test() {
    [ "$1" != --inside ] || return 0
    shift
    "$@"
    run_inside in_desktop_login
}

# start_desktop_session WORK HOME_NAME [NAME=VALUE]...: the environment of a fresh login: the
# home WORK/HOME_NAME with its XDG folders inside it, the given variables, the runtime folder of
# in_desktop_login, a private X server (DISPLAY) and a session bus (DBUS_SESSION_BUS_ADDRESS)
# whose services see this environment. Nothing of the host's user configuration is read or
# written.
start_desktop_session() {
    session_dir=$1
    [ -n "${QUIBBETIZER_TEST_RUNTIME-}" ] || fail "start_desktop_session runs in in_desktop_login"
    clean_session "$session_dir/$2" "$QUIBBETIZER_TEST_RUNTIME"
    shift 2
    unset QT_QPA_PLATFORM XDG_SESSION_DESKTOP KDE_FULL_SESSION KDE_SESSION_VERSION
    XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
    XDG_STATE_HOME=$HOME/.local/state XDG_SESSION_TYPE=x11
    export XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_SESSION_TYPE
    # No accessibility bus and no FUSE mount under the runtime folder: neither is looked at.
    export NO_AT_BRIDGE=1 GTK_A11Y=none GVFS_DISABLE_FUSE=1
    for variable in "$@"; do
        export "${variable?}"
    done
    # Points of the 640x480 screen away from panels and desktop icons; Plasma draws the picture
    # scaled, and so a step off at times.
    sample_points='320,240 480,120 200,360' colour_slack=4 screen_wait=60
    start_xvfb "$session_dir" 640x480 60
    start_session_bus "$session_dir" "unix:path=$XDG_RUNTIME_DIR/bus"
}

# desktop_window_shown: the window manager manages a desktop window (the one that draws the
# background).
desktop_window_shown() {
    for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr , ' '); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DESKTOP &&
            return 0
    done
    return 1
}

# show_refused WHAT: quibbetizer-show exits with status 1 and says why in one line of its own.
show_refused() {
    if dash "$show" >"$work/show.out" 2>"$work/show.err"; then
        fail "$1: quibbetizer-show reported success"
    else
        refused_status=$?
    fi
    [ "$refused_status" -eq 1 ] || fail "$1: status $refused_status: $(cat "$work/show.err")"
    said=$(grep '^quibbetizer-show: ' "$work/show.err") || :
    if [ -z "$said" ] || [ "$(printf '%s\n' "$said" | wc -l)" -ne 1 ]; then
        fail "$1: quibbetizer-show said: $(cat "$work/show.err")"
    fi
    echo "said: $said"
}

# no_pile WHAT: the fresh names do not pile up: one at most is left.
no_pile() {
    [ "$(shown_names | wc -l)" -le 1 ] || fail "$1: shown/ holds $(shown_names | tr '\n' ' ')"
}

# show_rounds USER_TOOL: Quib.bmp, replaced as Larkspin! replaces it, then quibbetizer-show,
# and the screen shows the new picture: the first picture, replaced, replaced again; then the
# user shows another picture with the desktop's own tool (USER_TOOL FILE), and the next run
# brings Quib.bmp back.
show_rounds() {
    user_tool=$1
    for round in "1 (first picture)|$orange|$orange_rgb" "2 (replaced)|$blue|$blue_rgb" \
        "3 (replaced again)|$green|$green_rgb"; do
        what="round ${round%%|*}"
        rest=${round#*|}
        new_picture "$XDG_DATA_HOME" "${rest%|*}"
        show_now "$what"
        await_screen "${rest#*|}" "$what"
        no_pile "$what"
        echo "ok: $what"
    done
    make_bmp "$work/other.bmp" "$magenta"
    "$user_tool" "$work/other.bmp" >"$work/user_tool.out" 2>&1 ||
        fail "$user_tool failed: $(cat "$work/user_tool.out")"
    await_screen "$magenta_rgb" "the picture the user chose"
    show_now "round 4"
    await_screen "$green_rgb" "round 4 (back to Quib.bmp after the user's picture)"
    no_pile "round 4"
    echo "ok: round 4 (back to Quib.bmp after the user's picture)"
}

# same_path_again USER_TOOL RELEASE: what the desktop does, given Quib.bmp's own path (USER_TOOL
# FILE), then again once Larkspin! has replaced it: keeps the picture it had (Plasma 5, LXQt) or
# reloads it (Plasma 6). Either is said, with RELEASE, not judged: quibbetizer-show hands every
# desktop a fresh name and works with both, and the next run must show the new picture.
same_path_again() {
    picture=$XDG_DATA_HOME/Quibbetizer/Quib.bmp
    "$1" "$picture" >"$work/user_tool.out" 2>&1 || fail "$1 failed: $(cat "$work/user_tool.out")"
    await_screen "$green_rgb" "Quib.bmp's own path"
    new_picture "$XDG_DATA_HOME" "$yellow"
    "$1" "$picture" >"$work/user_tool.out" 2>&1 || fail "$1 failed: $(cat "$work/user_tool.out")"
    if screen_shows "$yellow_rgb" 4; then
        echo "fact: $2, given the same path again, reloads the picture"
    else
        echo "fact: $2, given the same path again, keeps the picture it had"
    fi
    new_picture "$XDG_DATA_HOME" "$cyan"
    show_now "after the desktop was given Quib.bmp's own path"
    await_screen "$cyan_rgb" "after the desktop was given Quib.bmp's own path"
    no_pile "after the desktop was given Quib.bmp's own path"
    echo "ok: after the desktop was given Quib.bmp's own path"
}

# start_lxqt WORK HOME_NAME: an LXQt session as startlxqt starts it, with openbox as its window
# manager (the choice LXQt asks for at the first login); returns once its desktop (pcmanfm-qt)
# shows.
start_lxqt() {
    start_desktop_session "$1" "$2" XDG_CURRENT_DESKTOP=LXQt
    mkdir -p "$XDG_CONFIG_HOME/lxqt"
    printf '[General]\nwindow_manager=openbox\n' >"$XDG_CONFIG_HOME/lxqt/session.conf"
    startlxqt >"$1/lxqt.log" 2>&1 &
    # Now and then pcmanfm-qt 2.1 starts and never draws its desktop: the session's desktop is
    # then started again, as a user would (lxqt_start_desktop ends the one that hangs).
    if ! wait_for 60 desktop_window_shown; then
        echo "note: LXQt showed no desktop in 60 seconds; its desktop is started again: $(tail -n 5 "$1/lxqt.log")"
        lxqt_start_desktop "$1" || fail "LXQt showed no desktop: $(tail -n 5 "$1/lxqt.log")"
    fi
    echo "ok: LXQt is up"
}

# lxqt_start_desktop WORK: the session starts its desktop module again; returns once the desktop
# shows, 1 after four calls without. lxqt-session ignores the call for a module whose end it has
# not seen yet, which on a busy machine can come after pcmanfm-qt is gone, and for one still
# running: the call is made again, as a user would. A pcmanfm-qt that has drawn nothing is given
# the time a blocking call on the session bus takes to give up (25 s), then ended first.
lxqt_start_desktop() {
    for call in 1 2 3 4; do
        dbus-send --session --print-reply --type=method_call --dest=org.lxqt.session \
            /LXQtSession org.lxqt.session.startModule string:lxqt-desktop.desktop \
            >"$1/start_module.out" 2>&1 ||
            fail "startModule failed: $(cat "$1/start_module.out")"
        wait_for 10 desktop_window_shown && return 0
        lxqt_desktops=$(pgrep -x pcmanfm-qt -s 0 | tr '\n' ' ')
        echo "note: no desktop 10 seconds after startModule (call $call; pcmanfm-qt: ${lxqt_desktops:-none})"
        if [ -n "$lxqt_desktops" ]; then
            if wait_for 30 desktop_window_shown; then
                echo "note: the desktop showed within 40 seconds of startModule"
                return 0
            fi
            # shellcheck disable=SC2086 # one pid a word
            end_hung "LXQt's pcmanfm-qt" $lxqt_desktops
        fi
        desktop_window_shown && return 0
    done
    return 1
}

# need_lxqt: skips unless start_lxqt's programs are installed.
need_lxqt() {
    need_desktop_session startlxqt lxqt-session pcmanfm-qt openbox
}

# lxqt_set_wallpaper FILE: what LXQt's desktop settings do.
lxqt_set_wallpaper() {
    pcmanfm-qt --set-wallpaper "$1"
}

# start_plasma WORK HOME_NAME: kwin_x11 and plasmashell, as a Plasma session runs them; returns
# once plasmashell is on the bus and shows its desktop. Sets plasma_pid.
start_plasma() {
    start_desktop_session "$1" "$2" XDG_CURRENT_DESKTOP=KDE XDG_SESSION_DESKTOP=KDE \
        KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
    kwin_x11 >"$1/kwin.log" 2>&1 &
    wait_for 120 wm_running || fail "kwin_x11 did not start: $(tail -n 5 "$1/kwin.log")"
    plasmashell >"$1/plasmashell.log" 2>&1 &
    plasma_pid=$!
    plasma_ready() {
        bus_has org.kde.plasmashell && desktop_window_shown
    }
    wait_for 120 plasma_ready || fail "plasmashell showed no desktop: $(tail -n 5 "$1/plasmashell.log")"
    echo "ok: Plasma is up"
}

# need_plasma: skips unless kwin_x11 and a whole Plasma desktop are installed.
need_plasma() {
    need_desktop_session kwin_x11 plasmashell plasma-apply-wallpaperimage
    [ -d /usr/share/plasma/shells/org.kde.plasma.desktop ] ||
        missing "the Plasma desktop shell is not installed (Debian package plasma-desktop)"
}
# A private session: its own HOME, XDG folders and runtime folder under a fresh folder in /tmp
# (short, so socket paths fit), its own session bus with its own dconf, and a stand-in system
# bus that answers nothing. Everything the session starts is marked and ended afterwards
# (run_marked).

# in_private_session WORK COMMAND...: runs COMMAND in a fresh session as described above, with
# a private session bus (DBUS_SESSION_BUS_ADDRESS) and system bus, its logs in WORK; the
# session's folder is $session_root. Everything it started is ended when it returns, or when
# the test is stopped.
in_private_session() {
    log_dir=$1
    shift
    session_root=$(mktemp -d /tmp/quibbetizer-session-XXXXXX)
    at_end "rm -rf '$(quoted "$session_root")'"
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
    dbus-daemon --config-file="$session_root/system-bus.conf" --fork \
        --print-address=3 3>"$session_root/system-bus.address" >"$log_dir/system-bus.log" 2>&1 ||
        fail "the stand-in system bus did not start: $(cat "$log_dir/system-bus.log")"
    DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$session_root/system-bus.address")
    export DBUS_SYSTEM_BUS_ADDRESS
    # The bus and the services it starts log to a file; the command's own output reaches the
    # test's.
    start_session_bus "$log_dir"
    run_marked "$@"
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
