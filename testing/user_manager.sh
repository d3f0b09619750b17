# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=sh
# A real systemd user manager for one user, for tests on a machine whose PID 1 need not be
# systemd, brought in by test_lib.sh. It is started the way user@.service starts it: as the
# user, in a delegated cgroup user.slice/user-UID.slice/user@UID.service owned by the user (in
# every hierarchy systemd tracks processes with), with XDG_RUNTIME_DIR a private 0700 folder,
# its own systemd-journald, and the packaged dbus.socket as the session bus.
#
# The manager runs inside throwaway_root.sh, which gives it a private /run (where
# /run/systemd/system tells it the system is booted) and kills every process it left. The
# cgroups are the host's, so the test makes them before entering the throwaway root and removes
# them after it, also when the test fails. Outside:
#   um_check_host; um_enter_throwaway_root [OPTION]... COMMAND...
# inside, where UM_ID is the fresh user's id:
#   um_end_at_exit; um_install_package DEB LOG_DIR; um_add_user USER "$UM_ID"
#   um_quiet_machine_units HOME; um_boot LOG_DIR; um_start USER; um_ctl ...; um_stop

um_systemd=/lib/systemd/systemd
um_journald=/lib/systemd/systemd-journald

# um_check_host: skips unless this machine can run a user manager for a fresh user.
um_check_host() {
    [ "$(id -u)" = 0 ] || skip "a user manager for a fresh user needs root"
    for tool in unshare setpriv useradd "$um_systemd" "$um_journald" dbus-daemon systemctl \
        journalctl; do
        command -v "$tool" >/dev/null ||
            missing "$tool is not installed (Debian packages systemd, dbus)"
    done
    [ -f /usr/lib/systemd/user/dbus.socket ] ||
        missing "the session bus socket unit is not installed (Debian package dbus-user-session)"
    [ -n "$(um_hierarchies)" ] ||
        skip "no cgroup hierarchy that systemd tracks processes with is at /sys/fs/cgroup"
    probe=$(um_hierarchies | head -n 1)/quibbetizer-probe-$$
    mkdir "$probe" 2>/dev/null || skip "cannot make cgroups in $(dirname "$probe")"
    rmdir "$probe"
}

# um_hierarchies: the mount points of the cgroup hierarchies systemd tracks processes with,
# one a line: the unified one, or the named systemd one and, in the hybrid layout, the unified
# one beside it.
um_hierarchies() {
    if [ "$(stat -f -c %T /sys/fs/cgroup 2>/dev/null)" = cgroup2fs ]; then
        echo /sys/fs/cgroup
        return
    fi
    grep -qs ' /sys/fs/cgroup/systemd cgroup .*name=systemd' /proc/mounts || return 0
    echo /sys/fs/cgroup/systemd
    if [ "$(stat -f -c %T /sys/fs/cgroup/unified 2>/dev/null)" = cgroup2fs ]; then
        echo /sys/fs/cgroup/unified
    fi
}

# um_free_id: a user and group id that no account on this machine has and no cgroup of a user
# uses, so that neither a real user nor a test running beside this one is touched.
um_free_id() {
    id=$((50000 + $$ % 9000))
    while getent passwd "$id" >/dev/null || getent group "$id" >/dev/null ||
        for hierarchy in $(um_hierarchies); do
            [ -e "$hierarchy/user.slice/user-$id.slice" ] && break
        done; do
        id=$((id + 1))
    done
    echo "$id"
}

# um_enter_throwaway_root [OPTION]... COMMAND...: COMMAND in a throwaway root (throwaway_root.sh
# and its OPTIONs), with UM_ID in its environment, the id of a fresh user whose cgroups are made
# before and removed after, also when the test fails. Returns COMMAND's status.
um_enter_throwaway_root() {
    UM_ID=$(um_free_id)
    export UM_ID
    at_end um_cgroups_remove
    um_cgroups_make "$UM_ID"
    um_status=0
    # shellcheck disable=SC2154 # test_lib.sh's
    sh "$testing_dir/../packaging/tests/throwaway_root.sh" --keep "$testing_dir" "$@" ||
        um_status=$?
    return "$um_status"
}

# um_end_at_exit: inside, the manager stops when the test ends, once what the test started
# has ended.
um_end_at_exit() {
    at_end '[ -z "${um_pid-}" ] || um_stop'
}

# um_cgroups_make ID: user.slice/user-ID.slice/user@ID.service in every hierarchy, the last one
# delegated as systemd delegates: the folder and the files that make cgroups below it and move
# processes between them are the user's, its limits are not. A user-ID.slice that is there
# already is a fault (um_free_id avoids them); a user.slice may be the host's.
um_cgroups_make() {
    um_id=$1 um_made_slices=
    for hierarchy in $(um_hierarchies); do
        if [ ! -d "$hierarchy/user.slice" ]; then
            mkdir "$hierarchy/user.slice" || fail "cannot make the cgroup $hierarchy/user.slice"
            um_made_slices="$um_made_slices $hierarchy/user.slice"
        fi
        user_slice=$hierarchy/user.slice/user-$1.slice
        mkdir "$user_slice" "$user_slice/user@$1.service" ||
            fail "cannot make the cgroup $user_slice/user@$1.service"
        for file in "" cgroup.procs tasks cgroup.clone_children cgroup.threads \
            cgroup.subtree_control; do
            [ ! -e "$user_slice/user@$1.service/$file" ] ||
                chown "$1:$1" "$user_slice/user@$1.service/$file"
        done
    done
}

# um_cgroups_remove: kills what is left in user-ID.slice and removes it, with every cgroup the
# manager made below it; then the user.slice it made, unless another user's cgroups are there.
um_cgroups_remove() {
    [ -n "${um_id-}" ] || return 0
    for hierarchy in $(um_hierarchies); do
        um_cgroup_remove "$hierarchy/user.slice/user-$um_id.slice"
    done
    for made in $um_made_slices; do rmdir "$made" 2>/dev/null || true; done
    um_id='' um_made_slices=''
}

# um_cgroup_remove CGROUP: kills what is left in the cgroup folder CGROUP and removes it, with
# every cgroup below it.
um_cgroup_remove() {
    tries=100
    while [ -d "$1" ]; do
        find "$1" -depth -type d -exec sh -c '
            for dir; do
                xargs -r kill -KILL <"$dir/cgroup.procs" 2>/dev/null
                rmdir "$dir" 2>/dev/null
            done' sh {} + || true
        [ -d "$1" ] || break
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || { echo "could not remove the cgroup $1" >&2; break; }
        sleep 0.1
    done
}

# um_quiet_machine_units HOME: masks for the user the units this machine enables for every
# login (the links in /etc/systemd/user below the targets any login reaches, and below
# services): sound servers and the like need hardware and a system bus that the throwaway root
# lacks, and their failures would hide the ones a test looks for. What a desktop's own session
# targets pull in stays: the desktop needs it.
um_quiet_machine_units() {
    mkdir -p "$1/.config/systemd/user"
    for link in /etc/systemd/user/*.wants/* /etc/systemd/user/*.requires/*; do
        [ -L "$link" ] || continue
        case ${link%/*} in
        */default.target.* | */sockets.target.* | */timers.target.* | */basic.target.* | \
            */*.service.*) ln -sf /dev/null "$1/.config/systemd/user/$(basename "$link")" ;;
        esac
    done
    chown -R "$(stat -c %u:%g "$1")" "$1/.config"
}

# um_boot LOG_DIR: inside the throwaway root, what a booted system gives a user manager: the
# mark of a booted system, the folders of its fresh /tmp that X sessions use (/tmp/.X11-unix,
# /tmp/.ICE-unix), and a journal that keeps each user's messages in a file of its own
# (journalctl --user reads that one).
um_boot() {
    um_logs=$1
    mkdir -p /run/systemd/system
    systemd-tmpfiles --boot --create --prefix=/tmp >/dev/null 2>&1 || :
    [ -s /etc/machine-id ] || systemd-machine-id-setup >/dev/null 2>&1 ||
        fail "no machine id for the journal"
    mkdir -p /etc/systemd/journald.conf.d /var/log/journal
    # The kernel's log is the host's: journald neither reads it nor writes its own lines there.
    printf '[Journal]\nStorage=persistent\nReadKMsg=no\n' >/etc/systemd/journald.conf.d/test.conf
    SYSTEMD_LOG_TARGET=console "$um_journald" >"$um_logs/journald.log" 2>&1 &
    wait_for 20 test -S /run/systemd/journal/socket ||
        fail "systemd-journald did not start: $(cat "$um_logs/journald.log")"
    journalctl --flush >/dev/null 2>&1 || fail "journalctl --flush failed"
}

# um_start USER: USER's manager, started as user@.service does, once it has finished starting.
# Sets um_user, um_uid, um_home, um_runtime and um_pid.
um_start() {
    um_user=$1
    um_uid=$(id -u "$1")
    um_home=$(getent passwd "$1" | cut -d: -f6)
    um_runtime=/run/user/$um_uid
    mkdir "$um_runtime" || fail "$um_runtime is there already"
    chown "$1:" "$um_runtime"
    chmod 700 "$um_runtime"
    cgroups=
    for hierarchy in $(um_hierarchies); do
        cgroups="$cgroups $hierarchy/user.slice/user-$um_uid.slice/user@$um_uid.service"
    done
    # shellcheck disable=SC2016 # expanded by the inner shell
    sh -c 'for cgroup in $1; do echo $$ >"$cgroup/cgroup.procs" || exit 1; done
        shift
        exec "$@"' sh "$cgroups" \
        setpriv --reuid="$um_uid" --regid="$(id -g "$1")" --init-groups \
        env -i HOME="$um_home" USER="$1" LOGNAME="$1" SHELL=/bin/sh LANG=C.UTF-8 \
        PATH=/usr/local/bin:/usr/bin:/bin XDG_RUNTIME_DIR="$um_runtime" \
        SYSTEMD_LOG_TARGET=journal "$um_systemd" --user >>"$um_logs/manager.log" 2>&1 &
    # (user@.service gives it the journal as its standard error; here it is told so.)
    um_pid=$!
    wait_for 30 test -S "$um_runtime/systemd/private" ||
        fail "the user manager did not start: $(um_manager_log)"
    state=$(um_ctl is-system-running --wait) || true
    [ "$state" = running ] ||
        fail "the user manager is $state: $(um_ctl --failed --no-legend; um_manager_log)"
    [ "$(um_ctl is-active dbus.socket)" = active ] || fail "the session bus socket is not listening"
}

um_manager_log() {
    tail -n 20 "$um_logs/manager.log"
    journalctl --no-pager --quiet -n 20 _PID="$um_pid"
}

# um_stop: the manager stops its units and exits, and the runtime folder goes, as at the end of
# the user's last login; what a desktop's daemon mounted there (the document portal's FUSE
# folder, which outlives its daemon for a moment) is unmounted first, as logind does.
um_stop() {
    um_ctl exit >/dev/null 2>&1 || kill "$um_pid" 2>/dev/null || true
    wait "$um_pid" 2>/dev/null || true
    um_pid=
    awk -v below="$um_runtime/" 'index($2, below) == 1 { print $2 }' /proc/self/mounts |
        while read -r mounted; do umount -l "$mounted" 2>/dev/null || :; done
    rm -rf "$um_runtime"
}

# um_as_user COMMAND...: COMMAND as the user, in the plain environment of a login, with the
# display when one is set.
um_as_user() {
    setpriv --reuid="$um_uid" --regid="$(id -g "$um_user")" --init-groups \
        env -i HOME="$um_home" USER="$um_user" LOGNAME="$um_user" LANG=C.UTF-8 \
        PATH=/usr/local/bin:/usr/bin:/bin XDG_RUNTIME_DIR="$um_runtime" \
        ${DISPLAY:+DISPLAY="$DISPLAY"} "$@"
}

# um_ctl ARG...: systemctl --user for the user.
um_ctl() {
    um_as_user systemctl --user "$@"
}

# um_journal ARG...: journalctl --user for the user, without decoration.
um_journal() {
    um_as_user journalctl --user --quiet --no-pager "$@"
}

# um_install_package DEB LOG_DIR: installs DEB with apt inside the throwaway root; DEB
# "installed" is the package installed already (autopkgtest). The copy shows the host's package
# state as it changes: an install on the host half done is waited for, a few times.
um_install_package() {
    [ "$1" != installed ] || return 0
    um_dpkg_settled() { [ -z "$(ls -A /var/lib/dpkg/updates)" ]; }
    tries=3
    until wait_for 60 um_dpkg_settled &&
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y "$1" \
            >"$2/apt.log" 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] && grep -q 'dpkg was interrupted' "$2/apt.log" ||
            fail "apt-get install $1: $(tail -n 20 "$2/apt.log")"
    done
}

# um_add_user NAME ID: a fresh user NAME with uid and gid ID, and a list of three pictures
# saved in the data folder (um_list), before the first login. Sets um_new_home and um_folder.
um_add_user() {
    groupadd -g "$2" "$1"
    useradd -u "$2" -g "$2" -m -s /bin/sh "$1"
    um_new_id=$2
    um_new_home=$(getent passwd "$1" | cut -d: -f6)
    um_folder=$um_new_home/.local/share/Quibbetizer
    um_as_new_user mkdir -p "$um_folder" "$um_new_home/Pictures" "$um_new_home/.config/systemd/user"
    um_as_new_user /usr/lib/quibbetizer/make_picture_database "$um_folder/Quibbet!.mdb" >/dev/null
}

# um_as_new_user COMMAND...: COMMAND as the user um_add_user added, before any login.
um_as_new_user() {
    setpriv --reuid="$um_new_id" --regid="$um_new_id" --init-groups env HOME="$um_new_home" "$@"
}

# um_list PATH...: the list the user saved in the data folder, replaced by PATHs.
um_list() {
    um_list_in "$um_folder/Quibbet!.mdb" "$@"
}

# um_list_in DATABASE PATH...: the list the user saved in DATABASE, replaced by PATHs.
um_list_in() {
    um_database=$1
    shift
    um_list_sql "$@" | um_as_new_user sqlite3 -batch "$um_database" || fail "cannot save the list"
}

# um_list_sql PATH...: the statements for sqlite3 that make PATHs the saved list.
um_list_sql() {
    echo "BEGIN; DELETE FROM Quibbetizer;"
    number=0
    for path; do
        echo "INSERT INTO Quibbetizer (Pictures, Number) VALUES ('$path', $number);"
        number=$((number + 1))
    done
    echo "COMMIT;"
}

# um_fast_timer INTERVAL: drop-ins that make the timer fire a second after it starts and then
# every INTERVAL (the empty line drops all the unit's own times, as the README's drop-in does),
# and give a run a start timeout of seconds instead of minutes.
um_fast_timer() {
    um_units=$um_new_home/.config/systemd/user
    mkdir -p "$um_units/larkspin.timer.d" "$um_units/larkspin.service.d"
    printf '[Timer]\nOnUnitActiveSec=\nOnActiveSec=1s\nOnUnitActiveSec=%s\nAccuracySec=100ms\n' \
        "$1" >"$um_units/larkspin.timer.d/fast.conf"
    printf '[Service]\nTimeoutStartSec=8s\n' >"$um_units/larkspin.service.d/timeout.conf"
    chown -R "$um_new_id:$um_new_id" "$um_new_home/.config"
}

# um_good_runs: how many runs of larkspin.service the manager finished with success (a firing
# skipped for want of a display is none).
um_good_runs() {
    um_journal USER_UNIT=larkspin.service JOB_TYPE=start JOB_RESULT=done -o cat |
        grep -c '^Finished larkspin\.service' || :
}

# um_journal_lines: what the service and the manager about it have logged, in lines.
um_journal_lines() {
    um_journal -u larkspin.service | wc -l
}

# um_nothing_failed WHEN [UNIT]...: none of the UNITs is failed; with none given, no unit of the
# user's is, and the manager is running.
um_nothing_failed() {
    when=$1
    shift
    failed=$(um_ctl list-units --failed --no-legend --plain "$@")
    [ -z "$failed" ] || fail "failed units $when: $failed"
    [ $# -gt 0 ] || [ "$(um_ctl is-system-running)" = running ] ||
        fail "the manager is $(um_ctl is-system-running) $when"
}

# um_ours_not_failed WHEN: none of Quibbetizer's units is failed. The desktop's own services (a
# portal that Qt or GTK started, a shell's) may fail as their display goes; they are named, not
# counted.
um_ours='larkspin.timer larkspin.service quibbetizer-session.target quibbetizer-display.service'
um_ours_not_failed() {
    # shellcheck disable=SC2086 # one unit a word
    um_nothing_failed "$1" $um_ours
    um_others=$(um_ctl list-units --failed --no-legend --plain | cut -d' ' -f1 | tr '\n' ' ')
    [ -z "$um_others" ] || echo "note: $1, the desktop's failed units: $um_others"
}

# um_xvfb LOG_DIR SECONDS: a 640x480 Xvfb of the user's, given SECONDS to start; sets DISPLAY
# and xvfb_pid.
um_xvfb() {
    start_xvfb --as um_as_user "$1" 640x480 "$2"
}

# um_openbox LOG_DIR: openbox on the display, as the user, once it has announced itself.
um_openbox() {
    start_openbox --as um_as_user "$1" 30
}
