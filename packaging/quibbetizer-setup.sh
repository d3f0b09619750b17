#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the folder this script lies in ready to run from: the empty picture database when it is
# missing (a saved list is never touched), and the example desktop entries (the editor's, and
# the session's for the desktop's autostart) and systemd user units filled in with the folder,
# from the package's templates in share/quibbetizer. Run it again after moving the folder.
#
# Usage: quibbetizer-setup [--folder PATH]
#   --folder PATH  the absolute path written into the files, when the folder is staged
#                  somewhere else first (an install with DESTDIR); defaults to where it is now.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
folder=$here

fail() {
    echo "quibbetizer-setup: $*" >&2
    exit 1
}

case $# in
0) ;;
2)
    [ "$1" = --folder ] || fail "usage: quibbetizer-setup [--folder PATH]"
    folder=$2
    ;;
*) fail "usage: quibbetizer-setup [--folder PATH]" ;;
esac
case $folder in
/*) ;;
*) fail "the folder must be an absolute path: $folder" ;;
esac
case $folder in
*'
'*) fail "a folder whose path holds a line break cannot be named in a desktop entry" ;;
esac

# Both programs open the database by its bare name in their working directory.
"$here/libexec/make_picture_database" "$here/@QUIBBETIZER_DATABASE_FILE_NAME@" >/dev/null

# Escapes, read left to right: a desktop entry string (backslash), an argument quoted for Exec
# (backslash, double quote, backquote, dollar, then string escaping on top, then %), and a
# systemd setting (%).
desktop_string=$(printf '%s\n' "$folder" | sed 's/\\/\\\\/g')
desktop_exec=$(printf '%s\n' "$folder" | sed 's/[\\"`$]/\\&/g; s/\\/\\\\/g; s/%/%%/g')
unit_string=$(printf '%s\n' "$folder" | sed 's/%/%%/g')

templates=$here/share/quibbetizer
applications=$here/share/applications
autostart=$here/share/autostart
units=$here/share/systemd/user

# render TEMPLATE OUTPUT: TEMPLATE, one of the package's, with each @QUIBBETIZER_…@ replaced by
# the exported variable of that name (as text: awk's ENVIRON expands no escapes); a setting
# left with no value is left out, as the package's build does.
render() {
    awk '
    {
        line = $0
        out = ""
        while (match(line, /@QUIBBETIZER_[A-Z_]+@/)) {
            name = substr(line, RSTART + 1, RLENGTH - 2)
            if (!(name in ENVIRON)) {
                print "nothing to fill in for @" name "@" >"/dev/stderr"
                exit 1
            }
            out = out substr(line, 1, RSTART - 1) ENVIRON[name]
            line = substr(line, RSTART + RLENGTH)
        }
        line = out line
        if (line !~ /^[A-Za-z]+=$/)
            print line
    }' "$1" >"$2.new" || fail "$1: cannot fill it in"
    mv "$2.new" "$2"
}

# The package's launchers and documentation are not in the folder: its programs are named by
# path and started in it.
QUIBBETIZER_EDITOR_EXEC=$(printf '"%s/Quibbet!"' "$desktop_exec")
QUIBBETIZER_UPDATER_EXEC=$(printf '"%s/Larkspin!"' "$desktop_exec")
QUIBBETIZER_EDITOR_PATH=$desktop_string
QUIBBETIZER_ICON=$desktop_string/share/icons/hicolor/scalable/apps/quibbetizer.svg
QUIBBETIZER_SERVICE_DOCUMENTATION=
QUIBBETIZER_WORKING_DIRECTORY=$unit_string
QUIBBETIZER_LARKSPIN_COMMAND=$(printf '"%s/Larkspin!"' "$unit_string")
QUIBBETIZER_SHOW_COMMAND=$(printf '"%s/quibbetizer-show"' "$unit_string")
QUIBBETIZER_SESSION_EXEC=$(printf '"%s/libexec/quibbetizer-session"' "$desktop_exec")
QUIBBETIZER_DISPLAY_WATCH_COMMAND=$(printf '"%s/libexec/quibbetizer-display-watch"' "$unit_string")
QUIBBETIZER_NEW_PICTURE_EXEC=$(printf '"%s/libexec/new-picture"' "$desktop_exec")
export QUIBBETIZER_EDITOR_EXEC QUIBBETIZER_UPDATER_EXEC QUIBBETIZER_EDITOR_PATH QUIBBETIZER_ICON \
    QUIBBETIZER_SERVICE_DOCUMENTATION QUIBBETIZER_WORKING_DIRECTORY \
    QUIBBETIZER_LARKSPIN_COMMAND QUIBBETIZER_SHOW_COMMAND QUIBBETIZER_SESSION_EXEC \
    QUIBBETIZER_DISPLAY_WATCH_COMMAND QUIBBETIZER_NEW_PICTURE_EXEC

mkdir -p "$applications"
render "$templates/example.quibbetizer.Quibbet.desktop.in" \
    "$applications/example.quibbetizer.Quibbet.desktop"

# Larkspin!'s own entry, hidden from menus: task bars file its notice window under it.
render "$templates/example.quibbetizer.Larkspin.desktop.in" \
    "$applications/example.quibbetizer.Larkspin.desktop"

# systemd starts no program whose path holds a quote, a backslash or a control character.
case $folder in
*[\"\'\\]* | *[[:cntrl:]]*)
    rm -f "$units/larkspin.service" "$units/larkspin.timer" "$units/quibbetizer-display.service" \
        "$units/quibbetizer-session.target" "$autostart/example.quibbetizer.Session.desktop"
    echo "quibbetizer-setup: no systemd units for $folder: systemd cannot start a program" \
        "from a path with a quote or a backslash in it" >&2
    exit 0
    ;;
esac

mkdir -p "$units" "$autostart"
render "$templates/larkspin.service.in" "$units/larkspin.service"
render "$templates/quibbetizer-display.service.in" "$units/quibbetizer-display.service"

# The timer and the session target name no folder: they are the ones the package installs.
cp "$templates/larkspin.timer" "$units/larkspin.timer"
cp "$templates/quibbetizer-session.target" "$units/quibbetizer-session.target"

# Only of use with the units: it starts the session target.
render "$templates/example.quibbetizer.Session.desktop.in" \
    "$autostart/example.quibbetizer.Session.desktop"
