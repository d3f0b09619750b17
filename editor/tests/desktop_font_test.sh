#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The editor's captions under the desktop's own font: on a private X server, with Qt's GTK theme
# and a GTK font of 9, 11 and 13 pt set in a private settings.ini, editor_font_test checks that
# the theme gave the font and that no caption of the editor window is cut.
#
# usage: desktop_font_test.sh EDITOR_FONT_TEST QT_PLUGIN_DIR
# Exits 77 (skipped) when Xvfb, dbus-daemon, Qt's GTK theme (qt6-gtk-platformtheme) or the
# DejaVu Sans font is missing.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 EDITOR_FONT_TEST QT_PLUGIN_DIR" >&2
    exit 2
fi
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"

need_tools Xvfb dbus-daemon fc-list
[ -e "$2/platformthemes/libqgtk3.so" ] || skip "Qt's GTK theme (qt6-gtk-platformtheme) is not installed"
fc-list 'DejaVu Sans' family | grep -qx 'DejaVu Sans' ||
    skip "the DejaVu Sans font (fonts-dejavu-core) is not installed"
font_test=$(realpath "$1")

tmp=$(mktemp -d -t quibbetizer-font-XXXXXX)
test_folder "$tmp"
# A session bus of its own, so that GTK finds nothing of the host's session.
start_session_bus "$tmp"
start_xvfb "$tmp" 1024x768 30
mkdir -m 700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime
export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=gtk3
# GTK would look for a screen reader's bus; there is none here.
export NO_AT_BRIDGE=1
sanitizer_options "$tmp"

for points in 9 11 13; do
    export XDG_CONFIG_HOME=$tmp/config-$points
    mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
    printf '[Settings]\ngtk-font-name=DejaVu Sans %s\n' "$points" >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
    QUIBBETIZER_DESKTOP_FONT="DejaVu Sans $points" "$font_test" >"$tmp/test-$points.log" 2>&1 ||
        fail "with a $points pt desktop font"
    echo "$points pt desktop font: every caption fits"
done
echo PASS
