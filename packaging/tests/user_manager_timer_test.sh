#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The package's timer under a real systemd user manager, as a fresh user, inside a throwaway
# root (the package installed there, the user added there, the manager as testing/user_manager.sh
# starts it):
#   with the timer enabled and no graphical session (a new login without a desktop): nothing
#   runs, nothing fails, the journal holds no run;
#   a bare window manager's session (Xvfb and openbox, and the one line the README gives for
#   ~/.xinitrc, quibbetizer-session): the timer fires, each run replaces Quib.bmp with one of
#   the listed pictures and is followed by quibbetizer-show, which reaches a stand-in hsetroot
#   with the manager's environment;
#   a run whose error box nobody answers is ended at the service's start timeout and the next
#   firing succeeds;
#   the display goes away during a run (the session is over, the manager stays): the run stops,
#   Quib.bmp stays, the timer stops, nothing runs after it and nothing is left failed;
#   turned off with disable --now, the timer stays off in the next session.
# Drop-ins make the timer fire every few seconds and lower the service's start timeout from
# minutes to seconds (um_fast_timer), so that the test waits well under a minute in all.
# Given "installed" for PACKAGE_DIR, as autopkgtest runs it (debian/tests/control), it uses the
# package installed already.
# Usage: user_manager_timer_test.sh PACKAGE_DIR WORK_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"

if [ "${1-}" != --inside ]; then
    packages=$1 work=$2
    um_check_host
    need_tools Xvfb openbox xdotool xprop sqlite3 apt-get
    if [ "$packages" = installed ]; then
        deb=installed package_dir=$here
    else
        deb=$(one_package "$packages") package_dir=$(dirname "$deb")
    fi
    fresh_dir "$work"
    work=$(cd "$work" && pwd)
    um_enter_throwaway_root --keep "$work" --keep "$here" --keep "$package_dir" \
        sh "$here/user_manager_timer_test.sh" --inside "$deb" "$work"
    exit
fi

deb=$2 work=$3 id=$UM_ID
user=quibbetizer-timer
um_end_at_exit

um_install_package "$deb" "$work"
um_add_user "$user" "$id"
home=$um_new_home
um_as_new_user mkdir -p "$home/bin" "$home/.config/environment.d" "$home/x"
for name in one two three; do
    printf 'BM %s %s' "$name" "$(seq 1 2000)" |
        um_as_new_user sh -c 'cat >"$1"' sh "$home/Pictures/$name.bmp"
done
um_list "$home/Pictures/one.bmp" "$home/Pictures/two.bmp" "$home/Pictures/three.bmp"

# quibbetizer-show's plain X11 route uses hsetroot first: this one notes the picture it was
# given (checksum and inode) and the display, one line per call.
cat >"$home/bin/hsetroot" <<'EOF'
#!/bin/sh
for picture; do :; done
echo "$(cksum <"$picture" | cut -d' ' -f1) $(stat -L -c %i "$picture") $DISPLAY" >>"$HOME/shown.log"
EOF
chmod 755 "$home/bin/hsetroot"
chown "$id:$id" "$home/bin/hsetroot"
# It comes first on the PATH of the manager's services.
echo 'PATH=$HOME/bin:$PATH' >"$home/.config/environment.d/60-bin.conf"
pictures=$(for name in one two three; do cksum <"$home/Pictures/$name.bmp" | cut -d' ' -f1; done)
um_fast_timer 3s
um_quiet_machine_units "$home"

um_boot "$work"

# --- first login: the timer is turned on -----------------------------------------------------
um_start "$user"
um_ctl enable larkspin.timer >"$work/enable.log" 2>&1 ||
    fail "systemctl --user enable larkspin.timer: $(cat "$work/enable.log")"
um_stop

# service_log LINES: the last lines of what the service and the manager about it logged.
service_log() {
    um_journal -u larkspin.service | tail -n "$1"
}

# --- a new login without a desktop: nothing runs, nothing fails ----------------------------
um_start "$user"
service_started() {
    [ -n "$(um_ctl show -P InvocationID larkspin.service)" ]
}
# Long enough for the drop-in's first firing and two more.
if wait_for 8 service_started; then
    sleep 1
    fail "larkspin.service ran without a graphical session: $(service_log 5)"
fi
[ "$(um_ctl is-active larkspin.timer)" = inactive ] ||
    fail "the timer is active without a graphical session"
um_nothing_failed "without a graphical session"
[ -z "$(um_journal -u larkspin.service)" ] ||
    fail "the journal holds a run without a graphical session: $(um_journal -u larkspin.service)"
echo "ok: no graphical session, no run, no failed unit"

# --- the session of a bare window manager -------------------------------------------------
# x_session: Xvfb and openbox, then the line the README puts into ~/.xinitrc before the window
# manager. Sets xvfb_pid.
x_session() {
    um_xvfb "$work" 30
    um_openbox "$work"
    um_as_user /usr/lib/quibbetizer/quibbetizer-session >"$work/session.log" 2>&1 ||
        fail "quibbetizer-session failed: $(cat "$work/session.log")"
}
# display_gone: the X server ends, as it does once the session is over.
display_gone() {
    stop_xvfb "the display's end"
}
x_session
[ "$(um_ctl is-active quibbetizer-session.target)" = active ] ||
    fail "quibbetizer-session.target is not active in the session"
[ "$(um_ctl is-active graphical-session.target)" = inactive ] ||
    fail "graphical-session.target was started for a window manager that starts none"

shown_count() {
    if [ -f "$home/shown.log" ]; then wc -l <"$home/shown.log"; else echo 0; fi
}
runs_at_least() {
    [ "$(um_good_runs)" -ge "$1" ] && [ "$(shown_count)" -ge "$1" ]
}
# Three good runs of the timer, each followed by quibbetizer-show.
wait_for 40 runs_at_least 3 ||
    fail "after 40 seconds, $(um_good_runs) good runs, $(shown_count) calls: $(service_log 20)"
previous=
while read -r sum inode display; do
    echo "$pictures" | grep -qx "$sum" ||
        fail "the desktop was shown a picture not on the list ($sum)"
    [ "$inode" != "$previous" ] || fail "a run did not replace Quib.bmp (inode $inode twice)"
    [ "$display" = "$DISPLAY" ] || fail "quibbetizer-show ran with DISPLAY=$display"
    previous=$inode
done <"$home/shown.log"
[ "$(um_ctl is-active larkspin.timer)" = active ] || fail "the timer is not active in the session"
echo "ok: the timer fired; each run replaced Quib.bmp and quibbetizer-show followed it"

# --- a hung run -----------------------------------------------------------------------------
# hang_run: the next run waits in its error box, the list pointing at a missing picture.
error_box() {
    um_as_user xdotool search --onlyvisible --name '^Larkspin!$' >/dev/null 2>&1
}
hang_run() {
    um_list "$home/Pictures/missing.bmp"
    wait_for 20 error_box || fail "no run showed the error box for the missing picture"
    [ "$(um_ctl show -P ActiveState larkspin.service)" = activating ] ||
        fail "the run with the error box is not the service's"
}
timeouts() {
    um_journal -u larkspin.service -o cat | grep -c "Failed with result 'timeout'"
}
timed_out() {
    [ "$(timeouts)" -ge 1 ]
}
hang_run
um_list "$home/Pictures/one.bmp" "$home/Pictures/two.bmp"
good=$(um_good_runs)
# Within the drop-in's start timeout of seconds, and some.
wait_for 20 timed_out ||
    fail "the hung run was not ended at the start timeout: $(service_log 10)"
wait_for 20 runs_at_least $((good + 1)) || fail "no run succeeded after the hung one"
echo "ok: the hung run was ended at the start timeout, the next one succeeded"

# --- the display goes away during a run; the manager stays -------------------------------
hang_run
picture_before=$(cksum <"$um_folder/Quib.bmp")
display_gone
um_list "$home/Pictures/one.bmp" "$home/Pictures/two.bmp"
stopped() {
    for unit in larkspin.service larkspin.timer quibbetizer-session.target \
        quibbetizer-display.service; do
        [ "$(um_ctl show -P ActiveState "$unit")" = inactive ] || return 1
    done
}
wait_for 20 stopped || fail "the run and the timer did not stop with the display: $(
    um_ctl status larkspin.timer larkspin.service quibbetizer-session.target 2>&1)"
[ "$(um_ctl show -P Result larkspin.service)" = success ] ||
    fail "the run stopped with the display is marked $(um_ctl show -P Result larkspin.service)"
[ "$(cksum <"$um_folder/Quib.bmp")" = "$picture_before" ] ||
    fail "the run stopped with the display changed Quib.bmp"
good=$(um_good_runs)
logged=$(um_journal_lines)
sleep 7 # two intervals of the drop-in: no run comes
[ "$(um_journal_lines)" = "$logged" ] ||
    fail "larkspin.service ran after the display was gone: $(service_log 5)"
um_ours_not_failed "after the display was gone"
[ "$(timeouts)" = 1 ] || fail "more runs than the hung one timed out"
[ "$(shown_count)" = "$good" ] ||
    fail "$good runs were good but the desktop was told $(shown_count) times"
echo "ok: the display went away during a run: the run and the timer stopped, nothing failed"

# --- turned off, as the README says: the next session runs nothing -----------------------
um_ctl disable --now larkspin.timer >"$work/disable.log" 2>&1 ||
    fail "systemctl --user disable --now larkspin.timer: $(cat "$work/disable.log")"
x_session
sleep 5 # the drop-in's first firing and one more
[ "$(um_journal_lines)" = "$logged" ] ||
    fail "larkspin.service ran after the timer was turned off: $(service_log 5)"
[ "$(um_ctl is-active larkspin.timer)" = inactive ] ||
    fail "the timer started after it was turned off"
display_gone
echo "PASS: the timer ran with the session only, a hung run ended at its timeout, off stays off"
