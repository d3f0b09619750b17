#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the installed Larkspin! as its systemd unit does, from the installed folder, and checks
# that it found the folder's database and copied the saved entry to Quib.bmp byte for byte; then
# that the installed quibbetizer-show gives the desktop that picture.
# Usage: installed_larkspin_runs_test.sh INSTALL_WORK_DIR WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
folder="$1/Quibbetizer folder!" work=$2

command -v sqlite3 >/dev/null || skip "sqlite3 is not installed (Debian package sqlite3)"
fresh_dir "$work"
expect_program "$folder/Larkspin!"
picture="$work/it's a picture.bmp"
printf 'BM%s' "$(seq 1 2000)" >"$picture"
sqlite3 -batch "$folder/Quibbet!.mdb" "DELETE FROM Quibbetizer"
save_one_entry "$folder/Quibbet!.mdb" "$picture"

(cd "$folder" && XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=offscreen timeout 60 "./Larkspin!") ||
    fail "the installed Larkspin! failed with status $?"
cmp "$picture" "$work/data/Quibbetizer/Quib.bmp" || fail "Quib.bmp is not the saved picture"

# Then, as the unit does, the installed quibbetizer-show: here a MATE desktop's settings on a
# private D-Bus session take the picture Larkspin! wrote.
if command -v dbus-daemon >/dev/null && command -v gsettings >/dev/null &&
    gsettings list-schemas | grep -qx org.mate.background; then
    mkdir -p "$work/home" "$work/runtime" "$work/bus"
    chmod 700 "$work/runtime"
    unset DISPLAY WAYLAND_DISPLAY
    HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_RUNTIME_DIR=$work/runtime
    XDG_DATA_HOME=$work/data XDG_CURRENT_DESKTOP=MATE GSETTINGS_BACKEND=dconf
    export HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR XDG_DATA_HOME XDG_CURRENT_DESKTOP GSETTINGS_BACKEND
    start_session_bus "$work/bus"
    "$folder/quibbetizer-show" || fail "the installed quibbetizer-show failed"
    shown=$(gsettings get org.mate.background picture-filename)
    # A fresh name for the picture: a hard link beside it in shown/.
    case $shown in
    "'$work/data/Quibbetizer/shown/"*".bmp'") ;;
    *) fail "MATE shows $shown" ;;
    esac
    named=${shown#\'}
    [ "$(stat -c %i "${named%\'}")" = "$(stat -c %i "$work/data/Quibbetizer/Quib.bmp")" ] ||
        fail "MATE shows $shown, not Quib.bmp"
    echo "shown: $shown"
fi
echo "PASS: the installed Larkspin! copied $picture"
