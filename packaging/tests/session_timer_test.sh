#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The hourly picture in a real desktop session, as a display manager starts one: the package
# installed in a throwaway root, a fresh user with a saved list and a real systemd user manager
# (testing/user_manager.sh), Xvfb, then /etc/X11/Xsession with the Exec= of the desktop's
# /usr/share/xsessions/SESSION.desktop, as the user, with the variables a display manager sets.
#   first login: nothing of Quibbetizer's starts while the timer is off; the user turns it on
#   inside the session, as the README says; runs replace Quib.bmp and the screen shows it;
#   logout (the session ends, then its X server): the timer stops, nothing runs, nothing is
#   failed, while the user manager stays (lingering, or an SSH login still open);
#   second login, after the user manager too has ended, nothing typed: the timer starts with
#   the session and the screen shows the picture of a new run; logout again, as before;
#   a login with no desktop (SSH, a console): nothing runs, nothing fails.
# In every session exactly one target holds the timer: the desktop's graphical-session.target
# where it starts one, else quibbetizer-session.target, started by the package's autostart entry.
# A drop-in makes the timer fire every few seconds.
# Given the previous release's package, the first login is that release's: the user turns the
# timer on as its README said; then the package is upgraded to this one, and the second login,
# with nothing typed, must run the timer all the same.
# Usage: session_timer_test.sh SESSION PACKAGE_DIR WORK_DIR [PREVIOUS_PACKAGE_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
session=$1

# session_tools: what the desktop's session runs, besides its session manager, for a desktop
# with a background: without them its session comes up without a window manager or crashes.
session_tools() {
    case $session in
    xfce) echo startxfce4 xfce4-session xfwm4 xfce4-panel xfdesktop thunar xfconf-query ;;
    mate) echo mate-session marco mate-panel caja ;;
    cinnamon) echo cinnamon-session cinnamon csd-background nemo-desktop ;;
    lxqt) echo startlxqt lxqt-session openbox pcmanfm-qt ;;
    gnome-xorg) echo gnome-session gnome-shell ;;
    plasma) echo startplasma-x11 kwin_x11 plasmashell ;;
    *) fail "no such desktop session in this test: $session" ;;
    esac
}

# session_entry: the desktop's X11 session as display managers list it; Plasma 6 (Debian 13)
# calls its X11 session plasmax11, Plasma 5 (Debian 12) plasma.
session_entry() {
    case $session in
    plasma) for name in plasmax11 plasma; do
        [ ! -f "/usr/share/xsessions/$name.desktop" ] || break
    done ;;
    *) name=$session ;;
    esac
    echo "/usr/share/xsessions/$name.desktop"
}

if [ "${5-}" != --inside ]; then
    packages=$2 work=$3 previous=none
    entry=$(session_entry)
    [ -f "$entry" ] || skip "no $session session is installed ($entry)"
    if [ "$session" = mate ] && [ ! -x /usr/bin/mate-settings-daemon ] &&
        [ ! -x /usr/libexec/mate-settings-daemon ]; then
        skip "mate-settings-daemon is not installed (Debian package mate-settings-daemon)"
    fi
    um_check_host
    # shellcheck disable=SC2046 # one tool a word
    need_tools Xvfb import convert sqlite3 apt-get setsid $(session_tools)
    deb=$(one_package "$packages")
    if [ -n "${4-}" ]; then
        ls "$4"/quibbetizer_*.deb >/dev/null 2>&1 ||
            skip "no package of the previous release in $4 (see previous_release_package_test)"
        previous=$(one_package "$4")
    fi
    fresh_dir "$work"
    work=$(cd "$work" && pwd)
    um_enter_throwaway_root --own-network --keep "$work" --keep "$here" \
        --keep "$(dirname "$deb")" ${4:+--keep "$(dirname "$previous")"} \
        sh "$here/session_timer_test.sh" "$session" "$deb" "$work" "$previous" --inside
    exit
fi

deb=$2 work=$3 previous=$4 id=$UM_ID
entry=$(session_entry)
session_exec=$(sed -n 's/^Exec=//p' "$entry" | head -n 1)
desktop_names=$(sed -n 's/^DesktopNames=//p' "$entry" | head -n 1 | sed 's/;$//; s/;/:/g')
user=quibbetizer-desk
um_end_at_exit

if [ "$previous" = none ]; then
    um_install_package "$deb" "$work"
else
    um_install_package "$previous" "$work"
    echo "ok: the previous release installed: $(release_of quibbetizer)"
fi
um_add_user "$user" "$id"
home=$um_new_home
# One colour each, so that a screenshot tells which is shown.
make_bmp "$home/Pictures/orange.bmp" "$orange"
make_bmp "$home/Pictures/blue.bmp" "$blue"
make_bmp "$home/Pictures/green.bmp" "$green"
chown -R "$id:$id" "$home/Pictures"
um_list "$home/Pictures/orange.bmp" "$home/Pictures/blue.bmp" "$home/Pictures/green.bmp"
um_fast_timer 4s
# LXQt asks for a window manager at the first login; this user chose openbox.
mkdir -p "$home/.config/lxqt"
printf '[General]\nwindow_manager=openbox\n' >"$home/.config/lxqt/session.conf"
chown -R "$id:$id" "$home/.config"
um_quiet_machine_units "$home"

um_boot "$work"
# The system bus the desktop's session talks to (it answers for no logind).
mkdir -p /run/dbus
dbus-daemon --system --fork >"$work/system-bus.log" 2>&1 ||
    fail "the system bus did not start: $(cat "$work/system-bus.log")"
um_start "$user"

# Away from panels and desktop icons on a 640x480 screen; a desktop may scale the picture.
sample_points='320,240 480,120 200,360' colour_slack=4 screen_wait=60
shot() {
    import -window root "$1"
}

# login N [--timer-off]: Xvfb and the desktop's session on it, as a display manager starts
# them; returns once the session has started a target for the timer (session_target), or with
# --timer-off once the desktop is up (desktop_up).
login() {
    login_dir=$work/login$1
    mkdir -p "$login_dir"
    chown "$id:$id" "$login_dir"
    um_xvfb "$login_dir" 60
    # The session leader becomes Xsession: its pid is the session's process group.
    # shellcheck disable=SC2086 # the Exec line is split as a display manager splits it
    start_in_background --as um_as_user "$login_dir/session.log" env SHELL=/bin/sh \
        XDG_SESSION_TYPE=x11 XDG_SESSION_CLASS=user XDG_SESSION_DESKTOP="$session" \
        DESKTOP_SESSION="$session" ${desktop_names:+XDG_CURRENT_DESKTOP="$desktop_names"} \
        setsid /etc/X11/Xsession $session_exec
    session_pid=$started_pid
    if [ "${2-}" = --timer-off ]; then
        wait_for 120 desktop_up || fail "login $1: the desktop did not come up: $(session_log)"
        echo "ok: login $1: the desktop is up"
        return
    fi
    wait_for 120 session_target ||
        fail "login $1: no target for the timer started: $(session_log)"
    [ "$(um_ctl is-active quibbetizer-session.target graphical-session.target | grep -cx active)" = 1 ] ||
        fail "login $1: both graphical-session.target and quibbetizer-session.target are active"
    echo "ok: login $1: $target started with the session"
}

# session_target: the target that holds the timer in this session is active; sets target.
session_target() {
    for target in graphical-session.target quibbetizer-session.target; do
        [ "$(um_ctl is-active "$target")" = active ] && return 0
    done
    return 1
}

# desktop_up: the desktop has started its own session target, or its window manager is up.
desktop_up() {
    [ "$(um_ctl is-active graphical-session.target)" = active ] || wm_running um_as_user
}

# in_session COMMAND...: COMMAND as the user inside the session, with what the session has.
in_session() {
    um_as_user env XDG_SESSION_TYPE=x11 \
        ${desktop_names:+XDG_CURRENT_DESKTOP="$desktop_names"} "$@"
}

# nothing_of_ours WHEN: none of Quibbetizer's units has been started, and none runs.
nothing_of_ours() {
    for unit in $um_ours; do
        [ "$(um_ctl is-active "$unit")" = inactive ] || fail "$1: $unit is $(um_ctl is-active "$unit")"
        [ -z "$(um_journal -u "$unit")" ] || fail "$1: $unit was started: $(um_journal -u "$unit" | tail -n 3)"
    done
}

# session_log: the end of what the session and the manager logged; the whole in the work folder.
session_log() {
    cp "$home/.xsession-errors" "$login_dir/" 2>/dev/null || :
    um_journal >"$login_dir/journal.log" 2>&1 || :
    tail -n 20 "$login_dir/session.log" "$home/.xsession-errors" 2>&1
    um_journal -n 20
}

# picture_colour: the colour of Quib.bmp as it is now.
picture_colour() {
    colours_at "$um_folder/Quib.bmp" 10,10 2>/dev/null
}

# shows_the_picture: the screen shows the picture the last run copied.
shows_the_picture() {
    [ -f "$um_folder/Quib.bmp" ] && screen_is "$(picture_colour)"
}

# runs_and_shows N WHAT: N more good runs, and the screen shows the picture of the last one.
runs_and_shows() {
    runs_wanted=$(($(um_good_runs) + $1))
    runs_done() { [ "$(um_good_runs)" -ge "$runs_wanted" ]; }
    wait_for 60 runs_done ||
        fail "$2: $(um_good_runs) good runs of $runs_wanted after a minute: $(um_journal -u larkspin.service | tail -n 20)"
    wait_for 60 shows_the_picture ||
        fail "$2: the screen shows ${seen:-nothing}, not Quib.bmp's $(picture_colour): $(session_log)"
    echo "ok: $2: the timer ran and the screen shows its picture ($(picture_colour))"
}

# logout N: the session ends, then the display manager ends its X server; the user manager
# stays. The timer and the session's target stop by themselves, nothing runs after it and
# nothing is failed.
logout() {
    kill -TERM -- "-$session_pid" 2>/dev/null || :
    session_gone() { ! kill -0 "$session_pid" 2>/dev/null; }
    wait_for 15 session_gone || kill -KILL -- "-$session_pid" 2>/dev/null || :
    # The display manager ends the X server between two firings: a run started as the server
    # goes is user_manager_timer_test's.
    between_runs() { [ "$(um_ctl show -P ActiveState larkspin.service)" != activating ]; }
    wait_for 20 between_runs || :
    stop_xvfb "logout $1"
    ended() {
        for unit in larkspin.timer larkspin.service quibbetizer-session.target graphical-session.target; do
            [ "$(um_ctl is-active "$unit")" = inactive ] || return 1
        done
    }
    if ! wait_for 20 ended; then
        # A desktop's own session target may outlive its display (Plasma 6.3 at times): the
        # timer then goes on firing, and each firing must be skipped for want of a display.
        [ "$target" = graphical-session.target ] &&
            [ "$(um_ctl is-active quibbetizer-session.target)" = inactive ] ||
            fail "logout $1: still running: $(um_ctl list-units --no-legend --plain \
                larkspin.timer larkspin.service quibbetizer-session.target graphical-session.target)"
        echo "fact: logout $1: $session's graphical-session.target outlived its display"
        picture=$(stat -c %i "$um_folder/Quib.bmp")
        sleep 6 # more than an interval of the drop-in
        [ "$(stat -c %i "$um_folder/Quib.bmp")" = "$picture" ] ||
            fail "logout $1: a run copied a picture after the display was gone: $(
                um_journal -u larkspin.service | tail -n 5)"
        um_ours_not_failed "after logout $1"
        echo "ok: logout $1: every firing after the display had gone was skipped, nothing failed"
        return
    fi
    logged=$(um_journal_lines)
    sleep 6 # more than an interval of the drop-in
    [ "$(um_journal_lines)" = "$logged" ] ||
        fail "logout $1: larkspin.service ran after the session: $(um_journal -u larkspin.service | tail -n 5)"
    um_ours_not_failed "after logout $1"
    echo "ok: logout $1: the timer stopped with the session, nothing ran after it, nothing failed"
}

# --- first login: the timer is turned on in the session --------------------------------------
login 1 --timer-off
if [ "$previous" = none ]; then
    # The autostart entry has run by now, with the desktop's other early programs.
    sleep 5
    nothing_of_ours "login 1, the timer off"
    echo "ok: login 1: with the timer off, nothing of Quibbetizer's started"
    # As the README says: turned on, and the session started where the desktop has none of its
    # own (a no-op where it has).
    in_session sh -c 'systemctl --user enable --now larkspin.timer &&
        /usr/lib/quibbetizer/quibbetizer-session' >"$work/enable.log" 2>&1 ||
        fail "turning the timer on: $(cat "$work/enable.log")"
    wait_for 60 session_target || fail "login 1: no target for the timer started: $(session_log)"
    runs_and_shows 2 "login 1"
    logout 1
else
    # As the previous release's README said.
    in_session systemctl --user enable --now larkspin.timer >"$work/enable.log" 2>&1 ||
        fail "systemctl --user enable --now larkspin.timer: $(cat "$work/enable.log")"
    runs_and_shows 2 "login 1, the previous release"
    # That release's timer did not stop with these sessions: its firings after the display
    # are not this test's business.
    kill -TERM -- "-$session_pid" 2>/dev/null || :
    stop_xvfb "logout 1"
    DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >"$work/upgrade.log" 2>&1 ||
        fail "the upgrade: $(tail -n 20 "$work/upgrade.log")"
    echo "ok: upgraded to $(release_of quibbetizer)"
fi

# --- second login: nothing typed ---------------------------------------------------------------
# The user's last session has ended, and with it the user manager and its bus, which a desktop's
# daemons left behind may still hold names on (Cinnamon 6.4's would stop its next session).
um_stop
um_start "$user"
login 2
runs_and_shows 2 "login 2"
logout 2

# --- a login without a desktop -----------------------------------------------------------------
um_stop
unset DISPLAY
um_start "$user"
logged=$(um_journal_lines)
sleep 6
[ "$(um_journal_lines)" = "$logged" ] ||
    fail "larkspin.service ran in a login without a desktop: $(um_journal -u larkspin.service | tail -n 5)"
[ "$(um_ctl is-active larkspin.timer)" = inactive ] || fail "the timer is active without a desktop"
um_ours_not_failed "in a login without a desktop"
echo "PASS: $session: the timer ran with each desktop session only, and nothing failed"
