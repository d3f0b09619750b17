# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the tests of quibbetizer-show, sourced after test_lib.sh.

# shellcheck disable=SC2034 # for the tests that source this
orange='#ff8000' orange_rgb=255,128,0 blue='#0040ff' blue_rgb=0,64,255

need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
    done
}

# clean_session HOME [RUNTIME]: the environment of a user with HOME and no desktop, its
# private runtime folder RUNTIME (HOME/runtime by default).
clean_session() {
    unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY DISPLAY SWAYSOCK XDG_DATA_HOME XDG_CONFIG_HOME \
        XDG_CONFIG_DIRS XDG_CACHE_HOME XDG_STATE_HOME INVOCATION_ID XAUTHORITY \
        DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM
    HOME=$1 XDG_RUNTIME_DIR=${2:-$1/runtime}
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    export HOME XDG_RUNTIME_DIR
}

# make_bmp FILE COLOUR: a small bitmap of one colour.
make_bmp() {
    convert -size 64x64 "xc:$2" "bmp3:$1" || fail "convert could not make $1"
}

# new_picture DATA_HOME COLOUR: Quib.bmp in that colour, replaced in one step as Larkspin! does.
new_picture() {
    mkdir -p "$1/Quibbetizer"
    make_bmp "$1/Quibbetizer/.Quib.bmp.new" "$2"
    mv -f "$1/Quibbetizer/.Quib.bmp.new" "$1/Quibbetizer/Quib.bmp"
}

# pixel PNG: the colour at 10,10 as "r,g,b".
pixel() {
    convert "$1" -format '%[pixel:p{10,10}]' info: | sed 's/^srgba*(//; s/)$//; s/^\([0-9]*,[0-9]*,[0-9]*\).*/\1/'
}

# await_colour RGB SHOT COMMAND...: runs COMMAND (which writes the screenshot SHOT) until the
# screenshot shows RGB, a bounded number of times; the desktop draws in its own time.
await_colour() {
    want=$1 shot=$2
    shift 2
    tries=100
    while :; do
        rm -f "$shot"
        "$@" >/dev/null 2>&1 && [ "$(pixel "$shot" 2>/dev/null)" = "$want" ] && return 0
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "the screen shows $(pixel "$shot" 2>/dev/null), not $want"
        sleep 0.1
    done
}

# start_xvfb WORK [SIZE]: a private X server of SIZE (320x240 by default); sets DISPLAY and
# xvfb_pid.
start_xvfb() {
    rm -f "$1/display"
    Xvfb -displayfd 3 -screen 0 "${2:-320x240}x24" -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    tries=200
    until [ -s "$1/display" ]; do
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$1/xvfb.log")"
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "Xvfb gave no display number"
        sleep 0.05
    done
    DISPLAY=:$(cat "$1/display")
    export DISPLAY
}

# tree_listing DIR: every path under DIR with its size and content checksum, to show that a run
# changed nothing.
tree_listing() {
    (cd "$1" && find . -print | LC_ALL=C sort | while IFS= read -r f; do
        if [ -f "$f" ]; then
            printf '%s %s\n' "$f" "$(cksum <"$f")"
        else
            printf '%s\n' "$f"
        fi
    done)
}

# shown_names [FOLDER]: what FOLDER/shown (by default the session's Quibbetizer folder) holds
# besides its lock, one a line.
shown_names() {
    names_in=${1-$XDG_DATA_HOME/Quibbetizer}
    for name in "$names_in/shown"/* "$names_in/shown"/.*; do
        case ${name##*/} in . | .. | .lock | '*' | '.*') ;; *) printf '%s\n' "${name##*/}" ;; esac
    done
}

# lock_private FOLDER: the lock beside the fresh names is a file only its owner may open.
lock_private() {
    [ -f "$1/shown/.lock" ] || fail "no lock in $1/shown"
    [ "$(stat -c %a "$1/shown/.lock")" = 600 ] ||
        fail "the lock is $(stat -c %a "$1/shown/.lock"), not 600"
}

# uri_path URI: the path a file:// URI of characters A-Z a-z 0-9 . _ ~ / - and %XX names.
uri_path() {
    case $1 in
    file://*) ;;
    *) fail "not a file:// URI: $1" ;;
    esac
    # shellcheck disable=SC2059 # the format is the path with each %XX as an octal escape
    printf "$(printf '%s' "${1#file://}" | LC_ALL=C awk '
        function hex(d) { return index("0123456789ABCDEF", d) - 1 }
        {
            out = ""
            while (match($0, /%[0-9A-F][0-9A-F]/)) {
                byte = hex(substr($0, RSTART + 1, 1)) * 16 + hex(substr($0, RSTART + 2, 1))
                out = out substr($0, 1, RSTART - 1) sprintf("\\%03o", byte)
                $0 = substr($0, RSTART + 3)
            }
            printf "%s%s", out, $0
        }')"
}

# script_uri SCRIPT: the one file:// URI in a script for Plasma, which must hold only characters
# that a script string takes as they are.
script_uri() {
    uris=$(printf '%s\n' "$1" | grep -o '"file://[^"]*"') || fail "no file:// URI in: $1"
    [ "$(printf '%s\n' "$uris" | wc -l)" -eq 1 ] || fail "more than one URI in: $1"
    uri=$(printf '%s' "$uris" | tr -d '"')
    case ${uri#file://} in
    *[!A-Za-z0-9._~/%-]*) fail "the URI holds characters a script string may read apart: $uri" ;;
    esac
    printf '%s\n' "$uri"
}
