#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# LXQt, with the real pcmanfm-qt on a private X server and D-Bus session. pcmanfm-qt
# --set-wallpaper reports success whether or not anything changes, so quibbetizer-show checks
# first: with no pcmanfm-qt on the bus (the command would start one that changes nothing), with
# one that draws no desktop (daemon mode), and with the desktop set to show no wallpaper (mode
# "none" in its settings, as its preferences save the colour-only choice), it says so in one
# line, exits 1 and leaves the fresh names as they were. With the desktop drawing, the screen shows the picture,
# and after Quib.bmp is replaced the next run shows the new one (pcmanfm-qt keeps a picture by
# its path). The desktop's own defaults come from the XDG_CONFIG_DIRS it was started with.
# Usage: show_lxqt_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2

if [ "${3-}" != --inside ]; then
    need_tools dash Xvfb xwininfo pcmanfm-qt dbus-daemon dbus-send dbus-update-activation-environment \
        import convert flock
    fresh_dir "$work"
    clean_session "$work/home"
    sh "$0" "$show" "$work" --inside || fail "see above"
    echo "PASS"
    exit 0
fi

start_session_bus "$work"
data=$HOME/.local/share
folder=$data/Quibbetizer
mkdir -p "$work/xdg/pcmanfm-qt/lxqt"
printf '[Desktop]\nWallpaperMode=stretch\nBgColor=#000000\n' >"$work/xdg/pcmanfm-qt/lxqt/settings.conf"
export XDG_CURRENT_DESKTOP=LXQt

start_xvfb "$work" 320x240 60
# As a session's start does: what the bus starts finds the display (Qt 6.8 asks the desktop
# portal, whose GTK backend otherwise fails again at each of pcmanfm-qt's calls).
dbus-update-activation-environment DISPLAY

on_bus() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.pcmanfm.PCManFM | grep -q 'boolean true'
}

off_bus() {
    ! on_bus
}

# pcmanfm ARG...: a pcmanfm-qt that stays, with the test's defaults; sets pcmanfm_pid.
pcmanfm() {
    # Now and then pcmanfm-qt 2.1 comes onto the bus and never draws its desktop: that one is
    # ended and started again, as a session restarts it; only the third such start fails.
    for start in 1 2 3; do
        XDG_CONFIG_DIRS=$work/xdg pcmanfm-qt "$@" >>"$work/pcmanfm.log" 2>&1 &
        pcmanfm_pid=$!
        track $pcmanfm_pid
        # A busy machine starts it slowly, as it does the desktop shells.
        wait_for 120 on_bus || fail "pcmanfm-qt $* did not come onto the bus: $(cat "$work/pcmanfm.log")"
        # As in a session, the desktop is drawn before anyone changes it.
        case $* in
        *--desktop*) ;;
        *) return 0 ;;
        esac
        wait_for 40 desktop_drawn && return 0
        echo "note: pcmanfm-qt $* drew no desktop in 40 seconds (start $start): $(tail -n 5 "$work/pcmanfm.log")"
        end_hung "pcmanfm-qt $*" "$pcmanfm_pid"
        wait "$pcmanfm_pid" 2>/dev/null || :
        wait_for 10 off_bus || fail "the pcmanfm-qt that drew no desktop did not leave the bus"
    done
    fail "pcmanfm-qt made no desktop window: $(xwininfo -root -tree | grep pcmanfm | tr -s " ")"
}

desktop_drawn() {
    xwininfo -root -tree | grep -q '("pcmanfm-qt" "pcmanfm-qt")  320x240+0+0'
}

stop_pcmanfm() {
    kill "$pcmanfm_pid"
    wait_for 10 off_bus || fail "pcmanfm-qt did not leave the bus"
}

# refused LINE: the run fails with LINE and leaves the fresh names as they were.
refused() {
    before=$(shown_names "$folder")
    status=0
    dash "$show" 2>"$work/errors" || status=$?
    [ "$status" -eq 1 ] || fail "status $status, expected the refusal: $1"
    [ "$(cat "$work/errors")" = "$1" ] || fail "said $(cat "$work/errors") instead of $1"
    [ "$(shown_names "$folder")" = "$before" ] || fail "the refused run left $(shown_names "$folder")"
    echo "ok: $1"
}

new_picture "$data" "$orange"
refused "quibbetizer-show: found LXQt (XDG_CURRENT_DESKTOP) but no pcmanfm-qt desktop on this session's D-Bus; start it (pcmanfm-qt --desktop --profile=lxqt) in the session, then run quibbetizer-show again"
off_bus || fail "the refused run left a pcmanfm-qt on the bus"

pcmanfm --daemon-mode --profile=lxqt
refused "quibbetizer-show: found LXQt (XDG_CURRENT_DESKTOP) but its pcmanfm-qt draws no desktop; start it (pcmanfm-qt --desktop --profile=lxqt), then run quibbetizer-show again"
stop_pcmanfm

pcmanfm --desktop --profile=lxqt
previous=
for colour in "$orange|$orange_rgb" "$blue|$blue_rgb"; do
    new_picture "$data" "${colour%|*}"
    dash "$show" || fail "the run failed"
    await_colour "${colour#*|}" "$work/shot.png" shot_root
    fresh=$(shown_names "$folder")
    [ "$(printf '%s\n' "$fresh" | wc -l)" -eq 1 ] || fail "$folder/shown holds $fresh"
    [ "$fresh" != "$previous" ] || fail "the same name twice: $fresh"
    previous=$fresh
    echo "ok: shown ${colour%|*}"
done

# The user chose the colour-only background (saved as mode "none") and logged in again.
stop_pcmanfm
settings=$HOME/.config/pcmanfm-qt/lxqt/settings.conf
grep -qx 'WallpaperMode=stretch' "$settings" || fail "pcmanfm-qt saved no mode: $(cat "$settings")"
sed -i 's/^WallpaperMode=.*/WallpaperMode=none/' "$settings"
pcmanfm --desktop --profile=lxqt
new_picture "$data" "$orange"
refused "quibbetizer-show: found LXQt (XDG_CURRENT_DESKTOP) set to show no wallpaper (WallpaperMode=none in $settings); choose a wallpaper mode (pcmanfm-qt --desktop-pref bg), then run quibbetizer-show again"

stop_pcmanfm
sed -i 's/^WallpaperMode=.*/WallpaperMode=zoom/' "$settings"
pcmanfm --desktop --profile=lxqt
dash "$show" || fail "the run after choosing a mode failed"
await_colour "$orange_rgb" "$work/shot.png" shot_root
echo "ok: shown again once a mode is chosen"
stop_pcmanfm
