#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The hourly picture as users log in and out: a throwaway copy of this machine booted with
# systemd as PID 1 and systemd-logind (systemd-nspawn -b), the package installed there, and
# LightDM logging a test user into the desktop's session on a headless X server (Xvfb), again
# and again with nothing typed (its greeter's timed login). Each logout is logind's
# (loginctl terminate-session), as the desktop's menu or a display manager ends a session;
# some desktops' session managers leave only after it, and their session's processes and the
# display linger for a while.
#   KillUserProcesses=no, the user manager ending with the last session:
#     login 1: nothing of ours runs; the user turns the timer on in the session, as the README
#     says;
#     the timer runs and the picture changes;
#     logout while the timer is due (a drop-in makes it fire every few seconds);
#     login 2, nothing typed: the timer runs, the picture changes;
#     logout with a run in flight (Larkspin!'s error box waits for an answer);
#     login 3: the same.
#   KillUserProcesses=yes, the user manager lingering: logins 4 to 6 and their logouts, as
#   above. QUIBBETIZER_LOGIN_ROUNDS=N repeats each phase's logouts and logins N times.
# After every logout none of Quibbetizer's units failed and no run started until the next
# login; after every login the timer runs and the picture changes.
# Usage: display_manager_test.sh SESSION PACKAGE_DIR WORK_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
session=$1
entry=/usr/share/xsessions/$session.desktop

if [ "${4-}" != --inside ]; then
    packages=$2 work=$3
    [ "$(id -u)" = 0 ] || skip "booting a copy of this machine needs root"
    [ -f "$entry" ] || skip "no $session session is installed ($entry)"
    need_tools systemd-nspawn nsenter unshare lightdm Xvfb convert sqlite3 setpriv
    [ -f /usr/share/xgreeters/lightdm-gtk-greeter.desktop ] ||
        skip "LightDM's greeter is not installed (Debian package lightdm-gtk-greeter)"
    [ -n "$(um_hierarchies)" ] ||
        skip "no cgroup hierarchy that systemd tracks processes with is at /sys/fs/cgroup"
    deb=$(one_package "$packages")
    fresh_dir "$work"
    work=$(cd "$work" && pwd)
    # The booted systemd makes its cgroups below the one it starts in: one of the test's own,
    # in every hierarchy, removed with all below it when the test ends.
    boot_cgroup=quibbetizer-boot-$$
    for hierarchy in $(um_hierarchies); do
        at_end "um_cgroup_remove '$hierarchy/$boot_cgroup'"
        mkdir "$hierarchy/$boot_cgroup" || skip "cannot make cgroups in $hierarchy"
    done
    status=0
    QUIBBETIZER_BOOT_CGROUP=$boot_cgroup sh "$here/throwaway_root.sh" --boot --own-network \
        --keep "$work" --keep "$(dirname "$deb")" \
        sh "$here/display_manager_test.sh" "$session" "$deb" "$work" --inside || status=$?
    exit "$status"
fi

deb=$2 work=$3 root=$QUIBBETIZER_BOOT_ROOT
user=quibbetizer-desk uid=61234
home=/home/$user
folder=$home/.local/share/Quibbetizer
for hierarchy in $(um_hierarchies); do
    echo 0 >"$hierarchy/$QUIBBETIZER_BOOT_CGROUP/cgroup.procs"
done

# --- the copy, before it boots ------------------------------------------------------------------
# It boots to the console only: none of this machine's own services, the display manager
# started once the user is there.
for wants in "$root"/etc/systemd/system/*.target.wants; do
    case $wants in */getty.target.wants) continue ;; esac
    rm -f "$wants"/*
done
ln -sf /lib/systemd/system/multi-user.target "$root/etc/systemd/system/default.target"
: >"$root/etc/machine-id"
# Xvfb as LightDM's X server, without the console options it has no use for.
cat >"$root/usr/local/sbin/quibbetizer-xvfb" <<'EOF'
#!/bin/sh
for arg do
    shift
    case $arg in vt[0-9]* | -novtswitch) ;; *) set -- "$@" "$arg" ;; esac
done
exec Xvfb "$@" -screen 0 640x480x24
EOF
chmod 755 "$root/usr/local/sbin/quibbetizer-xvfb"
mkdir -p "$root/etc/lightdm/lightdm.conf.d"
# logind sees no graphical seat without a VT: LightDM is told not to ask. The greeter logs the
# user in again a second after each logout.
cat >"$root/etc/lightdm/lightdm.conf.d/50-quibbetizer-test.conf" <<EOF
[LightDM]
logind-check-graphical=false
[Seat:*]
xserver-command=/usr/local/sbin/quibbetizer-xvfb
greeter-session=lightdm-gtk-greeter
user-session=$session
autologin-user=$user
autologin-session=$session
autologin-user-timeout=1
EOF
# There are no VTs: pam_systemd refuses a session on VT 7, which LightDM names.
echo 'XDG_VTNR DEFAULT= OVERRIDE=' >>"$root/etc/security/pam_env.conf"
mkdir -p "$root/etc/systemd/logind.conf.d"
# kill_user_processes yes|no: how logind ends the processes of a session that ends; the user
# manager without lingering ends at once with the user's last session.
kill_user_processes() {
    printf '[Login]\nKillUserProcesses=%s\nUserStopDelaySec=0\n' "$1" \
        >"$root/etc/systemd/logind.conf.d/quibbetizer-test.conf"
}
kill_user_processes no

# --- the boot --------------------------------------------------------------------------------
systemd-nspawn -D "$root" -b --keep-unit --register=no --private-network -M "quibbetizer$$" \
    --console=read-only >"$work/boot.log" 2>&1 &
nspawn=$!
# The booted PID 1: the child of systemd-nspawn that runs systemd.
booted() {
    for leader in $(pgrep -P "$nspawn"); do
        [ "$(cat "/proc/$leader/comm" 2>/dev/null)" = systemd ] && return 0
    done
    return 1
}
wait_for 60 booted || fail "the copy did not boot: $(tail -n 20 "$work/boot.log")"
# in_root COMMAND...: COMMAND as root in the booted copy.
in_root() {
    nsenter -t "$leader" -m -u -i -n -p -r -w \
        env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"
}
up() {
    case $(in_root systemctl is-system-running 2>/dev/null) in
    running | degraded) ;;
    *) return 1 ;;
    esac
}
wait_for 120 up || fail "the copy did not finish booting: $(tail -n 20 "$work/boot.log")"
echo "ok: booted, $(in_root systemctl is-system-running) ($(in_root systemctl --failed --no-legend --plain | cut -d' ' -f1 | tr '\n' ' '))"

in_root sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$1"' \
    sh "$deb" >"$work/apt.log" 2>&1 || fail "apt-get install $deb: $(tail -n 20 "$work/apt.log")"
in_root groupadd -g "$uid" "$user"
in_root useradd -u "$uid" -g "$uid" -m -s /bin/sh "$user"
# as_user COMMAND...: COMMAND as the user, beside the user's sessions, with the user's manager.
as_user() {
    in_root setpriv --reuid="$uid" --regid="$uid" --init-groups env HOME="$home" USER="$user" \
        XDG_RUNTIME_DIR="/run/user/$uid" DBUS_SESSION_BUS_ADDRESS="unix:path=/run/user/$uid/bus" "$@"
}
as_user mkdir -p "$folder" "$home/Pictures"
as_user /usr/lib/quibbetizer/make_picture_database "$folder/Quibbet!.mdb" >/dev/null
make_bmp "$root$home/Pictures/orange.bmp" "$orange"
make_bmp "$root$home/Pictures/blue.bmp" "$blue"
make_bmp "$root$home/Pictures/green.bmp" "$green"
# list PATH...: the list the user saved.
list() {
    um_list_sql "$@" | as_user sqlite3 -batch "$folder/Quibbet!.mdb" || fail "cannot save the list"
}
good_list() {
    list "$home/Pictures/orange.bmp" "$home/Pictures/blue.bmp" "$home/Pictures/green.bmp"
}
good_list
# The timer fires every four seconds; a run waits for an answer to its error box for minutes.
um_new_home=$root$home um_new_id=$uid
um_fast_timer 4s
printf '[Service]\nTimeoutStartSec=5min\n' >"$root$home/.config/systemd/user/larkspin.service.d/timeout.conf"
um_quiet_machine_units "$root$home"
in_root chown -R "$user:" "$home"

# --- logins and logouts ------------------------------------------------------------------------
# cursor: where the journal ends now.
cursor() {
    in_root journalctl -q -n 1 --show-cursor -o cat | sed -n 's/^-- cursor: //p'
}
# journal_since CURSOR: the journal after CURSOR.
journal_since() {
    in_root journalctl -q --no-pager -o short-monotonic --after-cursor="$1"
}
# session_of_user: the id of the user's newest session of this desktop that is not closing.
session_of_user() {
    for id in $(in_root loginctl list-sessions --no-legend | awk -v u="$user" '$3 == u { print $1 }'); do
        [ "$(in_root loginctl show-session "$id" -P Type 2>/dev/null)" = x11 ] &&
            [ "$(in_root loginctl show-session "$id" -P State 2>/dev/null)" != closing ] && echo "$id"
    done | tail -n 1
}
picture() {
    stat -c %i "$root$folder/Quib.bmp" 2>/dev/null || echo none
}
good_runs_since() {
    journal_since "$1" | grep -c ' Finished larkspin\.service' || :
}
sid="" logins=0

# login: the next login, with nothing typed: the user's session starts, the timer with it, and
# a run changes the picture.
login() {
    logins=$((logins + 1))
    login_cursor=${logout_cursor:-}
    [ -n "$login_cursor" ] || login_cursor=$(cursor)
    before=$(picture)
    new_session() {
        sid=$(session_of_user)
        [ -n "$sid" ] && [ "$sid" != "${last_sid-}" ]
    }
    # Debian 13's LightDM, in a copy without VTs, fails to open its greeter's PAM session
    # ("Critical error - immediate abort"), so no one is ever logged in there.
    greeter_refused() {
        [ "$logins" = 1 ] &&
            grep -qs 'Failed to open PAM session' "$root/var/log/lightdm/seat0-greeter.log"
    }
    login_came() { new_session || greeter_refused; }
    wait_for 120 login_came || fail "login $logins: no session of $user: $(in_root loginctl list-sessions; tail -n 5 "$root/var/log/lightdm/lightdm.log")"
    new_session || skip "LightDM's greeter could not open its PAM session in this booted copy ($(
        tail -n 1 "$root/var/log/lightdm/seat0-greeter.log")): no login to follow"
    last_sid=$sid
    if [ "$logins" = 1 ]; then
        # The session has told the user manager its display (Debian's Xsession does).
        session_up() {
            as_user systemctl --user show-environment 2>/dev/null | grep -q '^DISPLAY='
        }
        wait_for 120 session_up || fail "login 1: the session told the user manager no display: $(journal_since "$login_cursor" | tail -n 30)"
        for unit in larkspin.timer quibbetizer-session.target quibbetizer-display.service; do
            [ "$(as_user systemctl --user is-active "$unit")" = inactive ] ||
                fail "login 1: $unit runs for a user who has not turned the timer on"
        done
        # The README's way, inside the session: the timer turned on, and the session started.
        # shellcheck disable=SC2046 # one variable a word
        as_user env XDG_SESSION_TYPE=x11 XDG_SESSION_ID="$sid" $(as_user systemctl --user \
            show-environment | grep -E '^(DISPLAY|XAUTHORITY|XDG_CURRENT_DESKTOP)=') \
            sh -c 'systemctl --user enable --now larkspin.timer &&
                /usr/lib/quibbetizer/quibbetizer-session' >"$work/enable.log" 2>&1 ||
            fail "turning the timer on: $(cat "$work/enable.log")"
    fi
    ran() {
        [ "$(good_runs_since "$login_cursor")" -ge 1 ] && [ "$(picture)" != "$before" ]
    }
    wait_for 120 ran || fail "login $logins (session $sid): no good run changed the picture: $(
        as_user systemctl --user list-units --no-legend --plain 'larkspin*' 'quibbetizer*'
        journal_since "$login_cursor" | grep -iE 'larkspin|quibbetizer|session' | tail -n 30)"
    echo "ok: login $logins (session $sid): the timer ran and changed the picture"
}

# logout due|in-flight: logind ends the session, with the timer due or with a run in flight;
# until the next login no run starts and nothing of ours fails.
logout() {
    if [ "$1" = in-flight ]; then
        broken=$(cursor)
        list "$home/Pictures/missing.bmp"
        # Larkspin! says the error, then shows its box and waits.
        in_flight() {
            [ "$(as_user systemctl --user show -P ActiveState larkspin.service)" = activating ] &&
                journal_since "$broken" | grep -q 'Larkspin!: .*missing\.bmp'
        }
        wait_for 60 in_flight || fail "logout $logins: no run came to wait at its error box"
    fi
    logout_cursor=$(cursor)
    in_root loginctl terminate-session "$sid"
    # The next login's list is the good one again.
    [ "$1" != in-flight ] || good_list
    next_login() {
        [ -n "$(session_of_user)" ] && [ "$(session_of_user)" != "$sid" ]
    }
    wait_for 180 next_login ||
        fail "logout $logins: no login came after it: $(tail -n 10 "$root/var/log/lightdm/lightdm.log")"
    # Until logind opened the next session: what the manager did about our units.
    journal_since "$logout_cursor" >"$work/logout$logins.journal"
    sed -n '/New session .* of user /q; p' "$work/logout$logins.journal" |
        grep -E '(larkspin|quibbetizer)' >"$work/logout$logins.ours" || :
    # A firing in the instant between logind closing the session and the watch seeing it is
    # skipped by the service's condition: no run.
    firings=$(grep -c 'Starting larkspin\.service' "$work/logout$logins.ours" || :)
    skipped=$(grep -c "larkspin\.service: Skipped due to 'exec-condition'" "$work/logout$logins.ours" || :)
    [ "$firings" = "$skipped" ] ||
        fail "logout $logins ($1): a run started after it: $(grep larkspin "$work/logout$logins.ours")"
    [ "$skipped" = 0 ] || echo "note: logout $logins: $skipped firings skipped as the session closed"
    failed=$(grep -E '(larkspin|quibbetizer-[a-z]*)\.[a-z]*: Failed|Failed to start (larkspin|quibbetizer)|larkspin\.service: Main process exited, code=exited' \
        "$work/logout$logins.journal" || :)
    [ -z "$failed" ] || fail "logout $logins ($1): $failed"
    if [ "$1" = in-flight ]; then
        grep -q 'Stopped larkspin\.service' "$work/logout$logins.ours" ||
            fail "logout $logins: the run in flight was not stopped: $(cat "$work/logout$logins.ours")"
    fi
    echo "ok: logout $logins ($1, session $sid): no run after it, nothing of ours failed"
}

# three_logins: a login, a logout with the timer due, a login, a logout with a run in flight,
# and a login; QUIBBETIZER_LOGIN_ROUNDS times in all (a soak; once unless told).
three_logins() {
    login
    round=0
    while [ "$round" -lt "${QUIBBETIZER_LOGIN_ROUNDS:-1}" ]; do
        logout due
        login
        logout in-flight
        login
        round=$((round + 1))
    done
}

in_root systemctl start lightdm
three_logins
echo "ok: KillUserProcesses=no, the user manager ending with the session"

# The display manager and its session end; logind kills what a session leaves, and the user
# manager lingers.
logout_cursor=$(cursor)
in_root systemctl stop lightdm
kill_user_processes yes
in_root systemctl restart systemd-logind
in_root loginctl enable-linger "$user"
in_root systemctl start lightdm
three_logins
for unit in larkspin.timer larkspin.service quibbetizer-session.target quibbetizer-display.service; do
    [ "$(as_user systemctl --user is-failed "$unit")" != failed ] || fail "$unit is failed"
done
echo "ok: KillUserProcesses=yes, the user manager lingering"
echo "PASS: $session: $logins logins, each logout left nothing running and nothing failed"
