#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# sway and other wlroots compositors, on a real headless sway: quibbetizer-show sets sway's
# background through swaymsg (found from XDG_CURRENT_DESKTOP, or from SWAYSOCK alone); for
# another wlroots compositor (here sway with its own background switched off, named Hyprland)
# it starts swaybg itself, and a second run replaces that swaybg; run by systemd it starts it
# through systemd-run --scope (a stand-in that execs the command as the real one does, since no
# user service manager runs here). A new swaybg that fails (it cannot load the picture, and
# stays drawing nothing; or its scope cannot be made, and it ends at once) is reported, and the
# one it was to replace keeps drawing. After each run a screenshot
# (grim) shows the picture; after Quib.bmp is replaced the next run shows the new one. The
# home has quotes, "$", a space and "é". sway refuses to run as root, so then the test runs as
# nobody.
# Usage: show_sway_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2

if [ "${3-}" != --inside ]; then
    need_tools dash sway swaymsg swaybg grim convert
    fresh_dir "$work"
    if [ "$(id -u)" -eq 0 ]; then
        command -v setpriv >/dev/null || skip "setpriv is not installed (Debian package util-linux)"
        chown nobody "$work"
        exec setpriv --reuid=nobody --regid=nogroup --clear-groups -- sh "$0" "$show" "$work" --inside
    fi
    exec sh "$0" "$show" "$work" --inside
fi

# The runtime folders are plain ones, as /run/user/UID is, whatever the build path holds:
# quibbetizer-show refuses one whose name sway would read apart.
runtimes=$(mktemp -d /tmp/quibbetizer-sway-XXXXXX)
at_end 'rm -rf "$runtimes"'

# swaybg_gone PID: no swaybg runs as PID.
swaybg_gone() {
    [ "$(cat "/proc/$1/comm" 2>/dev/null)" != swaybg ]
}

# start_sway NAME CONFIG: a headless sway with its own runtime folder; sets WAYLAND_DISPLAY,
# SWAYSOCK and sway_pid.
start_sway() {
    printf '%s\n' "$2" >"$work/$1.config"
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$work/$1.config" >"$work/$1.log" 2>&1 &
    sway_pid=$!
    track $sway_pid
    tries=200
    until [ -n "$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*')" ]; do
        kill -0 "$sway_pid" 2>/dev/null || fail "sway did not start: $(cat "$work/$1.log")"
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "sway made no socket"
        sleep 0.05
    done
    SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*')
    WAYLAND_DISPLAY=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'wayland-[0-9]*' ! -name '*.lock' |
        sed 's|.*/||' | head -n 1)
    export SWAYSOCK WAYLAND_DISPLAY
    swaymsg -t get_version >/dev/null || fail "sway does not answer"
}

shot() {
    grim "$work/shot.png"
}

mkdir -p "$work/bin"
cat >"$work/bin/systemd-run" <<STANDIN
#!/bin/sh
printf '%s\n' "\$@" >"$work/systemd-run.args"
if [ -e "$work/no-scope" ]; then
    echo "Failed to start transient scope unit: refused by the test" >&2
    exit 1
fi
while [ "\$1" != -- ]; do shift; done
shift
exec "\$@"
STANDIN
chmod +x "$work/bin/systemd-run"

# case|XDG_CURRENT_DESKTOP ("-": unset)|sway's configuration
cases='sway|sway|output * bg #000000 solid_color
sway found by SWAYSOCK|-|output * bg #000000 solid_color
wlroots|Hyprland|swaybg_command -
wlroots under systemd|river|swaybg_command -'

checked=0
while IFS='|' read -r name desktop config; do
    home=$work/$checked/q\'u\"o\$t\ é
    clean_session "$home" "$runtimes/$checked"
    [ "$desktop" = - ] || export XDG_CURRENT_DESKTOP="$desktop"
    run_path=$PATH
    if [ "$name" = "wlroots under systemd" ]; then
        export INVOCATION_ID=0123456789abcdef0123456789abcdef
        run_path=$work/bin:$PATH
    fi
    start_sway "$checked" "$config"
    record=$XDG_RUNTIME_DIR/quibbetizer-show/swaybg.$WAYLAND_DISPLAY.pid
    started=
    for colour in "$orange|$orange_rgb" "unreadable|$orange_rgb" "$blue|$blue_rgb"; do
        if [ "${colour%|*}" = unreadable ]; then
            # A swaybg that cannot load the picture ends at once: the one before stays.
            [ "$name" != "${name#wlroots}" ] || continue
            printf 'not a picture' >"$home/.local/share/Quibbetizer/.Quib.bmp.new"
            mv -f "$home/.local/share/Quibbetizer/.Quib.bmp.new" "$home/.local/share/Quibbetizer/Quib.bmp"
            # Under systemd, a scope that cannot be made: it ends at once.
            why='.*Failed to load image.*'
            if [ "$name" = "wlroots under systemd" ]; then
                touch "$work/no-scope"
                why='Failed to start transient scope unit: refused by the test'
            fi
            if PATH=$run_path dash "$show" 2>"$work/errors"; then
                fail "$name: a swaybg that could not start went unreported"
            fi
            rm -f "$work/no-scope"
            grep -q "^quibbetizer-show: swaybg could not start on $desktop (XDG_CURRENT_DESKTOP) ($why); the background stays as it was\$" \
                "$work/errors" || fail "$name: said $(cat "$work/errors")"
            [ "$(cat "$record")" = "$started" ] || fail "$name: $record names $(cat "$record"), not $started"
            swaybg_gone "$started" && fail "$name: the working swaybg $started was stopped"
            await_colour "${colour#*|}" "$work/shot.png" shot
            continue
        fi
        new_picture "$home/.local/share" "${colour%|*}"
        PATH=$run_path dash "$show" || fail "$name: the run failed"
        await_colour "${colour#*|}" "$work/shot.png" shot
        if [ "$name" != "${name#wlroots}" ]; then
            pid=$(cat "$record")
            track $pid
            [ "$(cat "/proc/$pid/comm")" = swaybg ] || fail "$name: $record names no swaybg"
            for old in $started; do
                # The swaybg started before is stopped (and reaped by init) once replaced.
                wait_for 5 swaybg_gone "$old" || fail "$name: the earlier swaybg $old still runs"
            done
            started=$pid
        else
            [ ! -e "$record" ] || fail "$name: a swaybg of its own was started under sway"
        fi
    done
    if [ "$name" = "wlroots under systemd" ]; then
        [ "$(head -n 4 "$work/systemd-run.args" | tr '\n' ' ')" = "--user --scope --quiet --collect " ] ||
            fail "$name: systemd-run was given $(tr '\n' ' ' <"$work/systemd-run.args")"
    fi
    kill "$sway_pid"
    echo "ok: $name"
    checked=$((checked + 1))
done <<CASES
$cases
CASES
[ "$checked" -eq 4 ] || fail "ran $checked cases"
echo "PASS: $checked cases"
