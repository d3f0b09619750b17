#!/bin/sh
# Makes the folder this script lies in ready to run from: the empty picture database when it is
# missing (a saved list is never touched), and the example desktop entry and systemd user units
# pointed at the folder. Run it again after moving the folder.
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
"$here/libexec/make_picture_database" "$here/Quibbet!.mdb" >/dev/null

# Escapes, read left to right: a desktop entry string (backslash), an argument quoted for Exec
# (backslash, double quote, backquote, dollar, then string escaping on top, then %), and a
# systemd setting (%).
desktop_string=$(printf '%s\n' "$folder" | sed 's/\\/\\\\/g')
desktop_exec=$(printf '%s\n' "$folder" | sed 's/[\\"`$]/\\&/g; s/\\/\\\\/g; s/%/%%/g')
unit_string=$(printf '%s\n' "$folder" | sed 's/%/%%/g')

applications=$here/share/applications
units=$here/share/systemd/user
mkdir -p "$applications"

if [ -x "$here/Quibbet!" ]; then
    cat >"$applications/example.quibbetizer.Quibbet.desktop" <<EOF
[Desktop Entry]
Type=Application
Version=1.4
Name=Quibbet!
GenericName=Background Picture List
Comment=Put together the list of bitmaps that the desktop background is drawn from
Exec="$desktop_exec/Quibbet!"
Path=$desktop_string
Icon=$desktop_string/share/icons/hicolor/scalable/apps/quibbetizer.svg
Terminal=false
Categories=Settings;DesktopSettings;
StartupWMClass=Quibbet!
EOF
fi

# systemd starts no program whose path holds a quote, a backslash or a control character.
case $folder in
*[\"\'\\]* | *[[:cntrl:]]*)
    rm -f "$units/larkspin.service" "$units/larkspin.timer"
    echo "quibbetizer-setup: no systemd units for $folder: systemd cannot start a program" \
        "from a path with a quote or a backslash in it" >&2
    exit 0
    ;;
esac

mkdir -p "$units"
cat >"$units/larkspin.service" <<EOF
[Unit]
Description=Copy a picture from the Quibbetizer list to Quib.bmp (Larkspin!)
# Larkspin! needs the display: the run belongs to the graphical session and stops with it.
PartOf=graphical-session.target
After=graphical-session.target

[Service]
Type=oneshot
WorkingDirectory=$unit_string
ExecStart="$unit_string/Larkspin!"
# A failed run shows its error box and waits; one that nobody answers must not hold back the
# next run of the timer.
TimeoutStartSec=5min
# Stopped with the session, a run ends cleanly: nothing is left failed.
SuccessExitStatus=SIGTERM
EOF
# After a good run the desktop is told; "-": its failure is logged, the run stays good.
if [ -x "$here/quibbetizer-show" ]; then
    printf 'ExecStartPost=-"%s/quibbetizer-show"\n' "$unit_string" >>"$units/larkspin.service"
fi

# The timer names no folder: it is the one the package installs.
cp "$here/share/quibbetizer/larkspin.timer" "$units/larkspin.timer"
