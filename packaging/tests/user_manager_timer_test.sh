#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The package's timer under a real systemd user manager, as a fresh user, inside a throwaway
# root (the package installed there, the user added there, the manager as user_manager.sh
# starts it):
#   with the timer enabled and no graphical session (a new login without a desktop): nothing
#   runs, nothing fails, the journal holds no run;
#   a bare window manager's session (Xvfb and openbox, the display imported, a target bound to
#   graphical-session.target started, as the README says): the timer fires, each run replaces
#   Quib.bmp with one of the listed pictures and is followed by quibbetizer-show, which reaches
#   a stand-in hsetroot with the manager's environment;
#   a run whose error box nobody answers is ended at the service's start timeout and the next
#   firing succeeds;
#   the session ends during a run: the run stops, the timer stops, nothing runs after it and
#   nothing is left failed;
#   turned off with disable --now, the timer stays off in the next session.
# Drop-ins make the timer fire every few seconds and lower the service's start timeout from
# minutes to seconds, so that the test waits well under a minute in all.
# Given "installed" for PACKAGE_DIR, as autopkgtest runs it (debian/tests/control), it uses the
# package installed already.
# Usage: user_manager_timer_test.sh PACKAGE_DIR WORK_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/test_lib.sh"
. "$here/user_manager.sh"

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
    id=$(um_free_id)
    trap um_cgroups_remove EXIT
    trap 'exit 1' INT TERM
    um_cgroups_make "$id"
    status=0
    sh "$here/throwaway_root.sh" --keep "$work" --keep "$here" --keep "$package_dir" \
        sh "$here/user_manager_timer_test.sh" --inside "$id" "$deb" "$work" || status=$?
    exit "$status"
fi

id=$2 deb=$3 work=$4
user=quibbetizer-timer
pids=
cleanup() {
    [ -z "${um_pid-}" ] || um_stop
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The copy shows the host's package state as it changes: an install on the host half done is
# waited for, a few times.
dpkg_settled() { [ -z "$(ls -A /var/lib/dpkg/updates)" ]; }
tries=3
[ "$deb" != installed ] || tries=0
while [ "$tries" -gt 0 ] && ! { wait_for 60 dpkg_settled &&
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y "$deb" \
        >"$work/apt.log" 2>&1; }; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] && grep -q 'dpkg was interrupted' "$work/apt.log" ||
        fail "apt-get install $deb: $(tail -n 20 "$work/apt.log")"
done
groupadd -g "$id" "$user"
useradd -u "$id" -g "$id" -m -s /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
folder=$home/.local/share/Quibbetizer
units=$home/.config/systemd/user

# The user's files, made before the first login.
as_new_user() {
    setpriv --reuid="$id" --regid="$id" --init-groups env HOME="$home" "$@"
}
as_new_user mkdir -p "$folder" "$home/Pictures" "$home/bin" "$units/larkspin.timer.d" \
    "$units/larkspin.service.d" "$home/.config/environment.d"
for name in one two three; do
    printf 'BM %s %s' "$name" "$(seq 1 2000)" |
        as_new_user sh -c 'cat >"$1"' sh "$home/Pictures/$name.bmp"
done
as_new_user /usr/lib/quibbetizer/make_picture_database "$folder/Quibbet!.mdb" >/dev/null
# list PATH...: the list the user saved, replaced.
list() {
    { echo "BEGIN; DELETE FROM Quibbetizer;"
        number=0
        for path; do
            echo "INSERT INTO Quibbetizer (Pictures, Number) VALUES ('$path', $number);"
            number=$((number + 1))
        done
        echo "COMMIT;"
    } | as_new_user sqlite3 -batch "$folder/Quibbet!.mdb" || fail "cannot save the list"
}
list "$home/Pictures/one.bmp" "$home/Pictures/two.bmp" "$home/Pictures/three.bmp"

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

# The drop-ins: the timer fires a second after it starts and then every 3 seconds (the empty
# line drops all the unit's own times, as in the README's drop-in), and a start timeout of
# seconds instead of minutes.
cat >"$units/larkspin.timer.d/fast.conf" <<'EOF'
[Timer]
OnUnitActiveSec=
OnActiveSec=1s
OnUnitActiveSec=3s
AccuracySec=100ms
EOF
cat >"$units/larkspin.service.d/timeout.conf" <<'EOF'
[Service]
TimeoutStartSec=8s
EOF
# The session target of a bare window manager, as in the README.
cat >"$units/xsession.target" <<'EOF'
[Unit]
Description=X session started from .xinitrc
BindsTo=graphical-session.target
Wants=graphical-session-pre.target
After=graphical-session-pre.target
Before=graphical-session.target
PropagatesStopTo=graphical-session.target
EOF
chown -R "$id:$id" "$units" "$home/.config"
um_quiet_machine_units "$home"

um_boot "$work"

# --- first login: the timer is turned on -----------------------------------------------------
um_start "$user"
um_ctl enable larkspin.timer >"$work/enable.log" 2>&1 ||
    fail "systemctl --user enable larkspin.timer: $(cat "$work/enable.log")"
um_stop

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
failed=$(um_ctl --failed --no-legend --plain)
[ -z "$failed" ] || fail "failed units without a graphical session: $failed"
[ "$(um_ctl is-system-running)" = running ] ||
    fail "the manager is $(um_ctl is-system-running) without a graphical session"
[ -z "$(um_journal -u larkspin.service)" ] ||
    fail "the journal holds a run without a graphical session: $(um_journal -u larkspin.service)"
echo "ok: no graphical session, no run, no failed unit"

# --- the session of a bare window manager -------------------------------------------------
um_as_user Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
pids="$pids $!"
wait_for 30 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
um_as_user openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids="$pids $!"
wm_ready() { um_as_user xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 30 wm_ready || fail "openbox did not start"

um_ctl import-environment DISPLAY XAUTHORITY 2>/dev/null || fail "import-environment failed"
um_ctl start xsession.target || fail "the session target did not start"
[ "$(um_ctl is-active graphical-session.target)" = active ] ||
    fail "graphical-session.target is not active with the session"

# service_log LINES: the last lines of what the service and the manager about it logged.
service_log() {
    um_journal -u larkspin.service | tail -n "$1"
}
shown_count() {
    if [ -f "$home/shown.log" ]; then wc -l <"$home/shown.log"; else echo 0; fi
}
# good_runs: how many runs the manager finished with success.
good_runs() {
    um_journal USER_UNIT=larkspin.service JOB_TYPE=start JOB_RESULT=done -o cat | wc -l
}
runs_at_least() {
    [ "$(good_runs)" -ge "$1" ] && [ "$(shown_count)" -ge "$1" ]
}
# Three good runs of the timer, each followed by quibbetizer-show.
wait_for 40 runs_at_least 3 ||
    fail "after 40 seconds, $(good_runs) good runs, $(shown_count) calls: $(service_log 20)"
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
    list "$home/Pictures/missing.bmp"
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
list "$home/Pictures/one.bmp" "$home/Pictures/two.bmp"
good=$(good_runs)
# Within the drop-in's start timeout of seconds, and some.
wait_for 20 timed_out ||
    fail "the hung run was not ended at the start timeout: $(service_log 10)"
wait_for 20 runs_at_least $((good + 1)) || fail "no run succeeded after the hung one"
echo "ok: the hung run was ended at the start timeout, the next one succeeded"

# --- the session ends during a run ----------------------------------------------------------
hang_run
um_ctl stop xsession.target || fail "the session target did not stop"
list "$home/Pictures/one.bmp" "$home/Pictures/two.bmp"
stopped() {
    [ "$(um_ctl show -P ActiveState larkspin.service)" = inactive ] &&
        [ "$(um_ctl is-active larkspin.timer)" = inactive ]
}
wait_for 20 stopped || fail "the run and the timer did not stop with the session: $(
    um_ctl status larkspin.timer larkspin.service 2>&1)"
[ "$(um_ctl is-active graphical-session.target)" = inactive ] ||
    fail "graphical-session.target outlived the session"
[ "$(um_ctl show -P Result larkspin.service)" = success ] ||
    fail "the run stopped with the session is marked $(um_ctl show -P Result larkspin.service)"
good=$(good_runs)
# journal_lines: what the service and the manager about it have logged.
journal_lines() {
    um_journal -u larkspin.service | wc -l
}
logged=$(journal_lines)
sleep 7 # two intervals of the drop-in: no run comes
[ "$(journal_lines)" = "$logged" ] ||
    fail "larkspin.service ran after the session ended: $(service_log 5)"
failed=$(um_ctl --failed --no-legend --plain)
[ -z "$failed" ] || fail "failed units after the session: $failed"
[ "$(um_ctl is-system-running)" = running ] ||
    fail "the manager is $(um_ctl is-system-running) after the session"
[ "$(timeouts)" = 1 ] || fail "more runs than the hung one timed out"
[ "$(shown_count)" = "$good" ] ||
    fail "$good runs were good but the desktop was told $(shown_count) times"
echo "ok: the session ended during a run: the run and the timer stopped, nothing failed"

# --- turned off, as the README says: the next session runs nothing -----------------------
um_ctl disable --now larkspin.timer >"$work/disable.log" 2>&1 ||
    fail "systemctl --user disable --now larkspin.timer: $(cat "$work/disable.log")"
um_ctl start xsession.target || fail "the session target did not start again"
sleep 5 # the drop-in's first firing and one more
[ "$(journal_lines)" = "$logged" ] ||
    fail "larkspin.service ran after the timer was turned off: $(service_log 5)"
[ "$(um_ctl is-active larkspin.timer)" = inactive ] ||
    fail "the timer started after it was turned off"
um_ctl stop xsession.target || fail "the session target did not stop"
echo "PASS: the timer ran with the session only, a hung run ended at its timeout, off stays off"
