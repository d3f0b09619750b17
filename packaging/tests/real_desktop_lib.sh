# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the tests that run a real desktop shell, sourced after test_lib.sh and show_lib.sh.
# A test runs its session through run_marked: the session and all it starts carry a mark in
# their environment, so that everything can be ended afterwards, also what left the process
# group (daemons started over D-Bus, programs that make sessions of their own).
# show and the colours come from the test and show_lib.sh; some helpers and values are used only
# by the tests.
# shellcheck shell=sh disable=SC2154,SC2317,SC2034

green='#20c040' green_rgb=32,192,64
magenta='#c000c0' magenta_rgb=192,0,192
yellow='#f0e020' yellow_rgb=240,224,32
# A home name with quotes, "$", a backslash, a space, a line break and "é".
# shellcheck disable=SC2016 # the "$" is part of the name
odd_home=$(printf 'q%su"o$t\\b \n\303\251' "'")
# Points of the 640x480 screen away from panels and desktop icons.
sample_points='320,240 480,120 200,360'

# marked_pids MARK: the processes whose environment holds QUIBBETIZER_TEST_MARK=MARK.
marked_pids() {
    grep -lsxzF "QUIBBETIZER_TEST_MARK=$1" /proc/[0-9]*/environ 2>/dev/null |
        sed -n 's|^/proc/\([0-9]*\)/environ$|\1|p' || :
}

nothing_marked() {
    [ -z "$(marked_pids "$marked_mark")" ]
}

# end_marked: every marked process ends: TERM, then KILL to what is left after 5 seconds (at
# times lxqt-panel lingers once its display is gone).
end_marked() {
    kill -TERM -- "-$marked_leader" 2>/dev/null || :
    # shellcheck disable=SC2046 # one pid a word
    kill -TERM $(marked_pids "$marked_mark") 2>/dev/null || :
    if ! wait_for 5 nothing_marked; then
        for pid in $(marked_pids "$marked_mark"); do
            echo "killed after 5 seconds: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
        done
        # shellcheck disable=SC2046
        kill -KILL $(marked_pids "$marked_mark") 2>/dev/null || :
        wait_for 5 nothing_marked || echo "could not end: $(marked_pids "$marked_mark")" >&2
    fi
}

# run_marked MARK COMMAND...: COMMAND in a session of its own, marked with MARK (unique to the
# test: its work folder); then every marked process is ended. Returns COMMAND's status.
run_marked() {
    marked_mark=$1
    shift
    QUIBBETIZER_TEST_MARK=$marked_mark setsid "$@" &
    marked_leader=$!
    trap 'end_marked; exit 1' HUP INT TERM
    marked_status=0
    wait "$marked_leader" || marked_status=$?
    end_marked
    trap - HUP INT TERM
    return "$marked_status"
}

# start_desktop_session WORK HOME_NAME [NAME=VALUE]...: the environment of a fresh login: the
# home WORK/HOME_NAME with its XDG folders inside it, the given variables, a private X server (DISPLAY) and a
# session bus (DBUS_SESSION_BUS_ADDRESS) whose services see this environment. Nothing of the
# host's user configuration is read or written.
start_desktop_session() {
    session_work=$1
    clean_session "$session_work/$2" "$session_work/runtime"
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
    start_xvfb "$session_work" 640x480
    rm -f "$session_work/bus"
    dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" \
        --print-address=3 3>"$session_work/bus" >"$session_work/bus.log" 2>&1 &
    bus_ready() {
        [ -s "$session_work/bus" ]
    }
    wait_for 20 bus_ready || fail "the session bus did not start: $(cat "$session_work/bus.log")"
    DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
    export DBUS_SESSION_BUS_ADDRESS
}

# bus_has NAME: NAME is owned on the session bus.
bus_has() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# wm_running: a window manager has announced itself on the root window.
wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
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

# screen_colour: the colours at the sample points, "r,g,b" each.
screen_colour() {
    rm -f "$session_work/shot.png"
    import -window root "$session_work/shot.png" 2>/dev/null || {
        echo "no screenshot"
        return 0
    }
    format=
    for point in $sample_points; do
        format="$format%[fx:int(255*p{$point}.r+0.5)],%[fx:int(255*p{$point}.g+0.5)],"
        format="$format%[fx:int(255*p{$point}.b+0.5)] "
    done
    convert "$session_work/shot.png" -format "$format" info: || echo "no colours"
}

# screen_is RGB: every sample point shows RGB, give or take a few steps of rounding (Plasma
# draws the picture scaled, and so a step off at times).
screen_is() {
    screen_colour | awk -v want="$1" '
        BEGIN { split(want, w, ","); ok = 0 }
        {
            for (i = 1; i <= NF; i++) {
                if (split($i, c, ",") != 3) exit 1
                for (j = 1; j <= 3; j++) {
                    d = c[j] - w[j]
                    if (d > 4 || d < -4) exit 1
                }
                ok = 1
            }
        }
        END { exit !ok }'
}

# await_screen RGB WHAT: the screen shows RGB within about 30 seconds; the desktop draws in its
# own time.
await_screen() {
    tries=100
    until screen_is "$1"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "$2: the screen shows $(screen_colour), not $1 (logs in $session_work)"
        sleep 0.2
    done
}

# screen_keeps RGB SECONDS WHAT: the screen shows RGB all through the next SECONDS.
screen_keeps() {
    tries=$(($2 * 4))
    while [ "$tries" -gt 0 ]; do
        screen_is "$1" || fail "$3: the screen changed to $(screen_colour) from $1"
        tries=$((tries - 1))
        sleep 0.25
    done
}

# show_now WHAT: quibbetizer-show succeeds (run by dash, the /bin/sh of Debian).
show_now() {
    dash "$show" >"$session_work/show.out" 2>"$session_work/show.err" ||
        fail "$1: quibbetizer-show failed: $(cat "$session_work/show.err")"
}

# show_refused WHAT: quibbetizer-show exits with status 1 and says why in one line of its own.
show_refused() {
    if dash "$show" >"$session_work/show.out" 2>"$session_work/show.err"; then
        fail "$1: quibbetizer-show reported success"
    else
        refused_status=$?
    fi
    [ "$refused_status" -eq 1 ] || fail "$1: status $refused_status: $(cat "$session_work/show.err")"
    said=$(grep '^quibbetizer-show: ' "$session_work/show.err") || :
    if [ -z "$said" ] || [ "$(printf '%s\n' "$said" | wc -l)" -ne 1 ]; then
        fail "$1: quibbetizer-show said: $(cat "$session_work/show.err")"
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
    make_bmp "$session_work/other.bmp" "$magenta"
    "$user_tool" "$session_work/other.bmp" >"$session_work/user_tool.out" 2>&1 ||
        fail "$user_tool failed: $(cat "$session_work/user_tool.out")"
    await_screen "$magenta_rgb" "the picture the user chose"
    show_now "round 4"
    await_screen "$green_rgb" "round 4 (back to Quib.bmp after the user's picture)"
    no_pile "round 4"
    echo "ok: round 4 (back to Quib.bmp after the user's picture)"
}

# keeps_by_path USER_TOOL: a desktop that keeps a picture by its path: given Quib.bmp's own path
# (USER_TOOL FILE), then again once Larkspin! has replaced it, it goes on showing the picture it
# had. This is why quibbetizer-show hands it fresh names; the next run shows the new picture.
keeps_by_path() {
    picture=$XDG_DATA_HOME/Quibbetizer/Quib.bmp
    "$1" "$picture" >"$session_work/user_tool.out" 2>&1 || fail "$1 failed: $(cat "$session_work/user_tool.out")"
    await_screen "$green_rgb" "Quib.bmp's own path"
    new_picture "$XDG_DATA_HOME" "$yellow"
    "$1" "$picture" >"$session_work/user_tool.out" 2>&1 || fail "$1 failed: $(cat "$session_work/user_tool.out")"
    screen_keeps "$green_rgb" 4 \
        "given the same path again, the desktop now reloads it (fresh names may no longer be needed; see the README)"
    echo "ok: the same path given again keeps the picture it had"
    show_now "after the desktop was given Quib.bmp's own path"
    await_screen "$yellow_rgb" "after the desktop was given Quib.bmp's own path"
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
    wait_for 120 desktop_window_shown || fail "LXQt showed no desktop: $(tail -n 5 "$1/lxqt.log")"
    echo "ok: LXQt is up"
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
    need_tools kwin_x11 plasmashell plasma-apply-wallpaperimage
    [ -d /usr/share/plasma/shells/org.kde.plasma.desktop ] ||
        skip "the Plasma desktop shell is not installed (Debian package plasma-desktop)"
}
