# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=sh disable=SC2034,SC2154
# The tests of quibbetizer-show, brought in by test_lib.sh. The tests set show (the script) and
# work (their folder); the colours are for them.

orange='#ff8000' orange_rgb=255,128,0 blue='#0040ff' blue_rgb=0,64,255
green='#00c000' green_rgb=0,192,0 yellow='#e0e000' yellow_rgb=224,224,0
magenta='#c000c0' magenta_rgb=192,0,192 purple='#a000c0' purple_rgb=160,0,192
red='#e00000' red_rgb=224,0,0 cyan='#00c0c0' cyan_rgb=0,192,192 pink='#ff60a0' pink_rgb=255,96,160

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

# filled TEXT NAME VALUE: TEXT with each NAME in it replaced by VALUE, taken as it is (a path
# may hold anything).
filled() {
    filled_rest=$1 filled_out=
    while :; do
        case $filled_rest in
        *"$2"*)
            filled_out=$filled_out${filled_rest%%"$2"*}$3
            filled_rest=${filled_rest#*"$2"}
            ;;
        *) break ;;
        esac
    done
    printf '%s\n' "$filled_out$filled_rest"
}

# release_of PACKAGE: "PACKAGE VERSION", as dpkg has it installed; the release a fact is about.
release_of() {
    printf '%s %s' "$1" "$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo '(version unknown)')"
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

# colours_at PNG POINT...: the colour at each point ("x,y"; w and h stand for the size), as
# "r,g,b", space-separated.
colours_at() {
    colours_of=$1
    shift
    format=
    for point in "$@"; do
        format="$format${format:+ }%[fx:int(255*p{$point}.r+0.5)],%[fx:int(255*p{$point}.g+0.5)]"
        format="$format,%[fx:int(255*p{$point}.b+0.5)]"
    done
    convert "$colours_of" -format "$format" info:
}

# pixel PNG: the colour at 10,10 as "r,g,b".
pixel() {
    colours_at "$1" 10,10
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

# run_inside RUNNER [ARG]...: this test again, as "$0 SHOW WORK --inside ARG...", in a fresh WORK
# through RUNNER (a session of desktop.sh's taking WORK COMMAND...); then PASS.
run_inside() {
    inside_runner=$1
    shift
    fresh_dir "$work"
    "$inside_runner" "$work" sh "$0" "$show" "$work" --inside "$@" || fail "see above and $work"
    echo PASS
    exit 0
}

# bus_has NAME: NAME is owned on the session bus.
bus_has() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# await_bus_name NAME WHAT LOG: waits up to two minutes for NAME (started shells are slow).
await_bus_name() {
    wait_for 120 bus_has "$1" || fail "$2 did not appear on the session bus: $(tail -n 20 "$3")"
}

# The screen of a real desktop is sampled at sample_points of a screenshot, each within
# colour_slack steps of the colour looked for, and awaited for screen_wait seconds; a test's lib
# may change these, and its test may take its screenshots otherwise (shot FILE).
sample_points=w/2,h/2 colour_slack=0 screen_wait=15
shot() {
    import -window root "$1"
}

# shot_root: a screenshot of the root window, as work/shot.png.
shot_root() {
    import -window root "$work/shot.png"
}

# screen_colour: a new screenshot and its colours at the sample points, "r,g,b" each; nothing
# when no screenshot was taken.
screen_colour() {
    rm -f "$work/shot.png"
    shot "$work/shot.png" >"$work/shot.log" 2>&1 || return 0
    # shellcheck disable=SC2086 # one point a word
    colours_at "$work/shot.png" $sample_points 2>>"$work/shot.log" || :
}

# seconds_since START: seconds from START (date +%s.%N) to now, to one decimal.
seconds_since() {
    awk -v start="$1" -v now="$(date +%s.%N)" 'BEGIN { printf "%.1f", now - start }'
}

# screen_is RGB: a new screenshot shows RGB at every sample point; sets seen to what it shows.
screen_is() {
    seen=$(screen_colour)
    printf '%s\n' "$seen" | awk -v want="$1" -v slack="$colour_slack" '
        BEGIN { split(want, w, ","); ok = 0 }
        {
            for (i = 1; i <= NF; i++) {
                if (split($i, c, ",") != 3) exit 1
                for (j = 1; j <= 3; j++) {
                    d = c[j] - w[j]
                    if (d > slack || d < -slack) exit 1
                }
                ok = 1
            }
        }
        END { exit !ok }'
}

# screen_shows RGB SECONDS: true once the screen shows RGB, within SECONDS.
screen_shows() {
    since=$(date +%s.%N)
    until screen_is "$1"; do
        awk -v s="$(seconds_since "$since")" -v limit="$2" 'BEGIN { exit !(s < limit) }' || return 1
        sleep 0.2
    done
}

# await_screen RGB WHAT: the screen shows RGB within screen_wait seconds, or the test fails; the
# desktop draws in its own time.
await_screen() {
    screen_shows "$1" "$screen_wait" ||
        fail "$2: after $screen_wait s the screen still shows ${seen:-nothing (the screenshot failed: $(tail -n 3 "$work/shot.log"))}, not $1 (logs in $work)"
}

# screen_keeps RGB SECONDS WHAT: the screen shows RGB all through the next SECONDS.
screen_keeps() {
    tries=$(($2 * 4))
    while [ "$tries" -gt 0 ]; do
        screen_is "$1" || fail "$3: the screen changed to ${seen:-nothing (no screenshot)} from $1"
        tries=$((tries - 1))
        sleep 0.25
    done
}

# await_first_screenshot WHAT LOG: waits up to a minute until a screenshot can be taken; a
# shell that has just started, on a busy machine, answers slowly at first.
await_first_screenshot() {
    since=$(date +%s.%N)
    until [ -n "$(screen_colour)" ]; do
        awk -v s="$(seconds_since "$since")" 'BEGIN { exit !(s < 60) }' ||
            fail "$1 gave no screenshot within a minute: $(tail -n 3 "$work/shot.log"); $(tail -n 20 "$2")"
        sleep 0.2
    done
}

# show_now WHAT: quibbetizer-show succeeds (run by dash, the /bin/sh of Debian).
show_now() {
    dash "$show" >"$work/show.out" 2>"$work/show.err" ||
        fail "$1: quibbetizer-show failed: $(cat "$work/show.err")"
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
