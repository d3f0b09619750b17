#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# What quibbetizer-show refuses: no picture yet, a desktop it does not know, no desktop at all,
# a known desktop without its command. Each case gives exactly one line on standard error, the
# status 1, and leaves the home folder as it was. Then --help and an unknown argument.
# Usage: show_refuses_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2

need_tools dash convert
fresh_dir "$work"
mkdir -p "$work/empty-bin"
# The commands the script itself uses, and none of the desktops' own.
for tool in dash timeout tr od awk sed grep sort cat date ln cp rm rmdir mkdir sleep setsid; do
    ln -s "$(command -v "$tool")" "$work/empty-bin/$tool"
done

# picture(yes|no)|variables|the line on standard error
cases='no|XDG_CURRENT_DESKTOP=GNOME|quibbetizer-show: no picture yet at @HOME@/.local/share/Quibbetizer/Quib.bmp; run Larkspin! once (systemctl --user start larkspin.service), then run quibbetizer-show again
no|XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME=@WORK@/data|quibbetizer-show: no picture yet at @WORK@/data/Quibbetizer/Quib.bmp; run Larkspin! once (systemctl --user start larkspin.service), then run quibbetizer-show again
yes|XDG_CURRENT_DESKTOP=Enlightenment WAYLAND_DISPLAY=wayland-7|quibbetizer-show: found a Wayland compositor it does not know (XDG_CURRENT_DESKTOP=Enlightenment, WAYLAND_DISPLAY=wayland-7); set the background to @HOME@/.local/share/Quibbetizer/Quib.bmp in its own settings
yes|XDG_CURRENT_DESKTOP=Enlightenment|quibbetizer-show: found a desktop it does not know (XDG_CURRENT_DESKTOP=Enlightenment) and no display (WAYLAND_DISPLAY and DISPLAY are unset); set the background to @HOME@/.local/share/Quibbetizer/Quib.bmp in its own settings
yes||quibbetizer-show: found no desktop (XDG_CURRENT_DESKTOP, WAYLAND_DISPLAY and DISPLAY are unset); run it inside your desktop session, or import them with: dbus-update-activation-environment --systemd DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP SWAYSOCK
yes|XDG_CURRENT_DESKTOP=KDE|quibbetizer-show: found KDE (XDG_CURRENT_DESKTOP) but not its command dbus-send; install it, or set the background to @HOME@/.local/share/Quibbetizer/Quib.bmp by hand
yes|XDG_CURRENT_DESKTOP=ubuntu:GNOME|quibbetizer-show: found ubuntu (XDG_CURRENT_DESKTOP) but not its command gsettings; install it, or set the background to @HOME@/.local/share/Quibbetizer/Quib.bmp by hand
yes|XDG_CURRENT_DESKTOP=Hyprland WAYLAND_DISPLAY=wayland-7|quibbetizer-show: found Hyprland (XDG_CURRENT_DESKTOP) but not its command swaybg; install it, or set the background to @HOME@/.local/share/Quibbetizer/Quib.bmp by hand
yes|XDG_CURRENT_DESKTOP=i3 DISPLAY=:77|quibbetizer-show: found a plain X11 window manager (DISPLAY=:77) but none of hsetroot, feh or ImageMagick'"'"'s display; install one (e.g. hsetroot), then run quibbetizer-show again'

# A path as the messages show it, on one line.
one_line_work=$(printf '%s' "$work" | tr '\n' '?')

checked=0
while IFS='|' read -r has_picture variables line; do
    # A home whose name must come out on one line.
    home="$work/home $checked
é"
    clean_session "$home"
    [ "$has_picture" = no ] || new_picture "$home/.local/share" "$orange"
    expected=$(filled "$(filled "$line" @HOME@ "$one_line_work/home $checked?é")" @WORK@ "$one_line_work")
    # The variables are words of NAME=VALUE; the work folder goes into each whole.
    set --
    for variable in $variables; do
        set -- "$@" "$(filled "$variable" @WORK@ "$work")"
    done
    before=$(tree_listing "$home")
    if env "$@" PATH="$work/empty-bin" dash "$show" >"$work/out" 2>"$work/errors"; then
        fail "case $checked ($variables) succeeded"
    else
        status=$?
    fi
    [ "$status" -eq 1 ] || fail "case $checked ($variables): status $status"
    [ "$(cat "$work/errors")" = "$expected" ] ||
        fail "case $checked ($variables): said
$(cat "$work/errors")
instead of
$expected"
    [ ! -s "$work/out" ] || fail "case $checked: printed $(cat "$work/out")"
    [ "$(tree_listing "$home")" = "$before" ] || fail "case $checked ($variables) changed $home"
    echo "ok: ${variables:-no variables}: $(cat "$work/errors")"
    checked=$((checked + 1))
done <<CASES
$cases
CASES
[ "$checked" -eq 9 ] || fail "ran $checked cases"

# Asked for help, or given an argument it has none for, it tells its usage and shows nothing,
# even on a desktop it could show the picture on.
while IFS='|' read -r argument expected_status stream; do
    home="$work/home arguments"
    clean_session "$home"
    new_picture "$home/.local/share" "$orange"
    before=$(tree_listing "$home")
    status=0
    DISPLAY=:77 PATH="$work/empty-bin" dash "$show" "$argument" >"$work/out" 2>"$work/errors" ||
        status=$?
    [ "$status" -eq "$expected_status" ] || fail "$argument: status $status"
    grep -qxF 'usage: quibbetizer-show [--help]' "$work/$stream" ||
        fail "$argument: no usage on $stream: $(cat "$work/out" "$work/errors")"
    [ "$(tree_listing "$home")" = "$before" ] || fail "$argument changed $home"
    echo "ok: $argument: status $status"
done <<CASES
--help|0|out
--bogus|2|errors
CASES
echo "PASS: $checked cases"
