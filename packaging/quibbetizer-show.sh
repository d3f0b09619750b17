#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck disable=SC2154 # data_home and data_home_problem: set by the data-folder rule
# Makes the running desktop show Quib.bmp, the picture Larkspin! writes into
# $XDG_DATA_HOME/Quibbetizer, now. The timer's service runs it after each good run of
# Larkspin!; it can be run by hand as well. It only reads Quib.bmp.
#
# Usage: quibbetizer-show [--help]
# Exit status 0 once the desktop has been told; 1 with one line on standard error when there
# is no picture yet, the desktop is not one it knows, or the desktop's command failed or hung;
# 2 when given an argument (it takes none but --help).
#
# Paths reach every tool as arguments of their own, never inside a shell string.
# shellcheck disable=SC2317 # each desktop's show_ function is called by its name
set -u

me=quibbetizer-show
limit=20     # seconds any one desktop command may take; then it is asked to stop
grace=5      # seconds it then has before it, and what it started, is killed
lock_wait=30 # seconds to wait for another run to finish

say() {
    printf '%s: %s\n' "$me" "$*" >&2
}

fail() {
    say "$@"
    exit 1
}

# one_line TEXT: TEXT with its line breaks shown as "?", for messages that must stay one line.
one_line() {
    printf '%s' "$1" | tr '\n' '?'
}

# limited TOOL ARG...: TOOL under the time limit. timeout gives it a process group of its own
# and signals the whole group, so nothing it started outlives it; the lock (descriptor 9) stays
# with this shell. The shell that waits has no standard error of its own, so that it does not
# add its "Killed" to the one line said about a command killed at the limit.
limited() {
    (
        exec 2>/dev/null
        (exec timeout -k "$grace" "$limit" "$@" 2>&3 3>&- 9>&-)
        status=$?
        exit "$status"
    ) 3>&2
}

# run TOOL ARG...: TOOL under the time limit, its messages passed on; false with a line naming
# TOOL when it fails or hangs. A TOOL stopped at the limit may have told the desktop already,
# which maybe_told records.
maybe_told=no
run() {
    limited "$@"
    status=$?
    case $status in
    0) return 0 ;;
    124) say "$1 did not finish within $limit seconds" ;;
    137) say "$1 did not finish within $limit seconds and was killed" ;;
    *)
        say "$1 failed (status $status)"
        return 1
        ;;
    esac
    maybe_told=yes
    return 1
}

need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 ||
            fail "found $found but not its command $tool; install it, or set the background to $(one_line "$picture") by hand"
    done
}

case $# in
0) ;;
*)
    if [ "$#" -eq 1 ] && { [ "$1" = --help ] || [ "$1" = -h ]; }; then
        printf 'usage: %s [--help]\n%s\n' "$me" "Makes the running desktop show Quib.bmp now; see $me(1)."
        exit 0
    fi
    printf 'usage: %s [--help]\n' "$me" >&2
    exit 2
    ;;
esac

# The data folder, by the rule every Quibbetizer program shares (data_folder.sh, put in here
# by the build).
@QUIBBETIZER_DATA_FOLDER_RULE@
find_data_home || fail "$data_home_problem"
folder=$data_home/Quibbetizer
picture=$folder/@QUIBBETIZER_TARGET_FILE_NAME@
# Fresh names of the picture for the desktops (see show_fresh), in a folder of their own beside
# Larkspin!'s files.
shown=$folder/shown

[ -f "$picture" ] ||
    fail "no picture yet at $(one_line "$picture"); run Larkspin! once (systemctl --user start larkspin.service), then run $me again"

# --- Which desktop -----------------------------------------------------------------------

desktop=
found=
# XDG_CURRENT_DESKTOP lists names, most specific first: the first one known wins.
set -f
old_ifs=$IFS
IFS=:
for entry in ${XDG_CURRENT_DESKTOP-}; do
    case $(printf '%s' "$entry" | tr '[:upper:]' '[:lower:]') in
    gnome | gnome-classic | gnome-flashback | ubuntu | unity | budgie | budgie-desktop | pantheon)
        desktop=gnome ;;
    x-cinnamon | cinnamon) desktop=cinnamon ;;
    mate) desktop=mate ;;
    kde) desktop=kde ;;
    xfce) desktop=xfce ;;
    lxqt) desktop=lxqt ;;
    sway) desktop=sway ;;
    hyprland | river | wayfire | labwc) desktop=wlroots ;;
    *) continue ;;
    esac
    found="$entry (XDG_CURRENT_DESKTOP)"
    break
done
IFS=$old_ifs
set +f

if [ -z "$desktop" ]; then
    if [ -n "${SWAYSOCK-}" ] && limited swaymsg -t get_version >/dev/null 2>&1; then
        desktop=sway found="sway (SWAYSOCK)"
    elif [ -n "${WAYLAND_DISPLAY-}" ]; then
        fail "found a Wayland compositor it does not know (XDG_CURRENT_DESKTOP=${XDG_CURRENT_DESKTOP-}, WAYLAND_DISPLAY=$WAYLAND_DISPLAY); set the background to $(one_line "$picture") in its own settings"
    elif [ -n "${DISPLAY-}" ]; then
        desktop=x11 found="a plain X11 window manager (DISPLAY=$DISPLAY)"
    elif [ -n "${XDG_CURRENT_DESKTOP-}" ]; then
        fail "found a desktop it does not know (XDG_CURRENT_DESKTOP=$(one_line "$XDG_CURRENT_DESKTOP")) and no display (WAYLAND_DISPLAY and DISPLAY are unset); set the background to $(one_line "$picture") in its own settings"
    else
        fail "found no desktop (XDG_CURRENT_DESKTOP, WAYLAND_DISPLAY and DISPLAY are unset); run it inside your desktop session, or import them with: dbus-update-activation-environment --systemd DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP SWAYSOCK"
    fi
fi

# --- Helpers -------------------------------------------------------------------------------

# file_uri PATH: a file:// URI for PATH, every byte but unreserved ones and "/" percent-encoded.
file_uri() {
    printf '%s' "$1" | od -An -v -tx1 | awk '
        BEGIN {
            for (i = 32; i < 127; i++)
                text[sprintf("%02x", i)] = sprintf("%c", i)
            printf "file://"
        }
        {
            for (i = 1; i <= NF; i++) {
                c = text[$i]
                if (c ~ /^[A-Za-z0-9._~\/-]$/)
                    printf "%s", c
                else
                    printf "%%%s", toupper($i)
            }
        }
        END { printf "\n" }'
}

# gvariant_string TEXT: TEXT as a GVariant text-format string.
gvariant_string() {
    printf "'"
    printf '%s' "$1" | sed "s/[\\\\']/\\\\&/g"
    printf "'\n"
}

# bus_has NAME: NAME has an owner on the session bus.
bus_has() {
    case $(limited dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null) in
    *'boolean true'*) return 0 ;;
    esac
    return 1
}

has_key() {
    limited gsettings range "$1" "$2" >/dev/null 2>&1
}

# take_turn: waits, a bounded time, for any other run to finish, and holds the turn until this
# one ends: two runs at once would each remove the other's fresh name.
take_turn() {
    command -v flock >/dev/null 2>&1 ||
        fail "found $found but not flock, which keeps two runs apart; install util-linux, then run $me again"
    mkdir -p "$shown" || fail "cannot make $(one_line "$shown")"
    lock=$shown/.lock
    if [ -L "$lock" ] || { [ -e "$lock" ] && [ ! -f "$lock" ]; }; then
        fail "the lock $(one_line "$lock") is not a plain file; remove it, then run $me again"
    fi
    mask=$(umask)
    umask 077
    { command exec 9>>"$lock"; } 2>/dev/null || fail "cannot open the lock $(one_line "$lock")"
    umask "$mask"
    [ -O "$lock" ] || fail "the lock $(one_line "$lock") belongs to another user; remove it, then run $me again"
    chmod 600 "$lock" || fail "cannot make the lock $(one_line "$lock") private"
    flock -w "$lock_wait" -E 75 9
    case $? in
    0) ;;
    75) fail "another run of $me has held $(one_line "$lock") for $lock_wait seconds; run $me again once it has finished" ;;
    *) fail "cannot lock $(one_line "$lock")" ;;
    esac
}

# fresh_copy: sets fresh to a new name under $shown for the picture as it is now (a hard link,
# or a copy where linking fails).
fresh_copy() {
    stamp=$(date +%Y%m%d-%H%M%S)
    n=$$
    while [ -e "$shown/Quib-$stamp-$n.bmp" ]; do
        n=$((n + 1))
    done
    fresh=$shown/Quib-$stamp-$n.bmp
    ln "$picture" "$fresh" 2>/dev/null || cp "$picture" "$fresh" ||
        fail "cannot copy the picture into $(one_line "$shown")"
}

# show_fresh TELL: a name of the picture the desktop has not seen: TELL (a function) gives it
# $fresh. Plasma and LXQt keep a picture by its path, and GNOME Shell misses a replacement made
# while it showed another picture, so each needs a new name to show a new picture; Cinnamon,
# MATE and Xfce 4.18 watch the file, and get one as well, so that all are told one way. Once
# told, the names shown before go; when TELL fails, $fresh goes too unless the desktop may have
# seen it, so the name the desktop was last told always exists and nothing piles up.
show_fresh() {
    take_turn
    fresh_copy
    if "$1"; then
        for old in "$shown"/Quib-*.bmp; do
            [ "$old" = "$fresh" ] || rm -f "$old"
        done
        return 0
    fi
    [ "$maybe_told" = yes ] || rm -f "$fresh"
    exit 1
}

# --- The desktops --------------------------------------------------------------------------

# GNOME Shell watches the file only while it shows it: one replaced while the user's own picture
# was on screen is missed, and its URI set again brings back the picture before. Cinnamon (its
# csd-background) and MATE (caja) watch the file; they get fresh names all the same.
tell_gnome() {
    uri=$(file_uri "$fresh")
    run gsettings set org.gnome.desktop.background picture-uri "'$uri'" || return 1
    maybe_told=yes
    if has_key org.gnome.desktop.background picture-uri-dark; then
        run gsettings set org.gnome.desktop.background picture-uri-dark "'$uri'" || return 1
    fi
}

show_gnome() {
    need gsettings
    show_fresh tell_gnome
}

tell_cinnamon() {
    run gsettings set org.cinnamon.desktop.background picture-uri "'$(file_uri "$fresh")'"
}

show_cinnamon() {
    need gsettings
    show_fresh tell_cinnamon
}

tell_mate() {
    run gsettings set org.mate.background picture-filename "$(gvariant_string "$fresh")"
}

show_mate() {
    need gsettings
    show_fresh tell_mate
}

# Plasma, which keeps a picture by its path, runs a script of ours: every desktop shows the image
# wallpaper, its picture a file:// URI percent-encoded down to characters that need no quoting
# in a script string, so that any path gets through as it is. (plasma-apply-wallpaperimage
# refuses a path with a "'", and given one with a "\" reports success and shows nothing new.)
tell_kde() {
    uri=$(file_uri "$fresh")
    run dbus-send --session --print-reply=literal --dest=org.kde.plasmashell /PlasmaShell \
        org.kde.PlasmaShell.evaluateScript "string:var uri = \"$uri\";
var all = desktops();
if (all.length === 0)
    throw new Error(\"Plasma has no desktop to show it on\");
for (var i = 0; i < all.length; i++) {
    all[i].wallpaperPlugin = \"org.kde.image\";
    all[i].currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];
    all[i].writeConfig(\"Image\", uri);
}" >/dev/null
}

show_kde() {
    need dbus-send
    bus_has org.kde.plasmashell ||
        fail "found $found but no Plasma desktop (plasmashell) on this session's D-Bus; start it (plasmashell) in the session, then run $me again"
    show_fresh tell_kde
}

# lxqt_settings: sets lxqt_mode to the wallpaper mode of the pcmanfm-qt at lxqt_pid, and
# lxqt_file to where it comes from, read as that pcmanfm-qt reads it: its profile's own
# settings.conf, else the first of XDG_CONFIG_DIRS that has one; a key missing means "none".
lxqt_settings() {
    args=$(tr '\0' '\n' <"/proc/$lxqt_pid/cmdline" 2>/dev/null)
    profile=$(printf '%s\n' "$args" | awk '
        take { print; exit }
        /^--profile=/ { sub(/^--profile=/, ""); print; exit }
        /^(-p|--profile)$/ { take = 1 }
        /^-p./ { print substr($0, 3); exit }')
    [ -n "$profile" ] || profile=default
    # Its environment decides where it looks, not this one (which a service may not share). Its
    # entries end with a NUL; a value may hold line breaks, which are NULs while it is looked for.
    if tr '\0\n' '\n\0' <"/proc/$lxqt_pid/environ" >/dev/null 2>&1; then
        its() {
            tr '\0\n' '\n\0' <"/proc/$lxqt_pid/environ" 2>/dev/null | sed -n "s/^$1=//p" |
                head -n 1 | tr '\0' '\n'
        }
    else
        its() { eval "printf '%s\n' \"\${$1-}\""; }
    fi
    config_home=$(its XDG_CONFIG_HOME)
    case $config_home in
    /*) ;;
    *) config_home=$(its HOME)/.config ;;
    esac
    config_dirs=$(its XDG_CONFIG_DIRS)
    lxqt_file=
    set -f
    IFS=:
    for dir in "$config_home" ${config_dirs:-/etc/xdg}; do
        case $dir in /*) ;; *) continue ;; esac
        if [ -f "$dir/pcmanfm-qt/$profile/settings.conf" ]; then
            lxqt_file=$dir/pcmanfm-qt/$profile/settings.conf
            break
        fi
    done
    IFS=$old_ifs
    set +f
    lxqt_mode=none
    [ -z "$lxqt_file" ] || lxqt_mode=$(awk '
        { sub(/\r$/, "") }
        /^\[/ { section = $0; next }
        section == "[Desktop]" && /^[ \t]*WallpaperMode[ \t]*=/ {
            sub(/^[^=]*=[ \t]*/, ""); sub(/[ \t]*$/, ""); mode = $0
        }
        END { print (mode == "" ? "none" : mode) }' "$lxqt_file")
}

# pcmanfm_pid: the process id of the pcmanfm-qt on the session bus, as the bus answers.
pcmanfm_pid() {
    limited dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID \
        string:org.pcmanfm.PCManFM 2>/dev/null | awk '{ print $NF }'
}

tell_lxqt() {
    run pcmanfm-qt --set-wallpaper "$fresh"
}

# pcmanfm-qt --set-wallpaper hands the picture to the pcmanfm-qt on this session bus; with none
# there it becomes that one itself, and with one that draws no desktop, or no wallpaper, nothing
# changes; each of these still ends with status 0.
show_lxqt() {
    need pcmanfm-qt dbus-send
    bus_has org.pcmanfm.PCManFM ||
        fail "found $found but no pcmanfm-qt desktop on this session's D-Bus; start it (pcmanfm-qt --desktop --profile=lxqt) in the session, then run $me again"
    case $(limited dbus-send --session --print-reply=literal --dest=org.pcmanfm.PCManFM /Application \
        org.freedesktop.DBus.Properties.Get string:org.pcmanfm.Application string:desktopManagerEnabled 2>/dev/null) in
    *'boolean false'*) fail "found $found but its pcmanfm-qt draws no desktop; start it (pcmanfm-qt --desktop --profile=lxqt), then run $me again" ;;
    esac
    lxqt_pid=$(pcmanfm_pid)
    case $lxqt_pid in
    '' | *[!0-9]*) ;;
    *)
        lxqt_settings
        where="pcmanfm-qt's defaults"
        [ -z "$lxqt_file" ] || where=$(one_line "$lxqt_file")
        [ "$lxqt_mode" != none ] ||
            fail "found $found set to show no wallpaper (WallpaperMode=none in $where); choose a wallpaper mode (pcmanfm-qt --desktop-pref bg), then run $me again"
        ;;
    esac
    show_fresh tell_lxqt
}

# xfce_names: the last-image properties there are, one a line.
xfce_names() {
    limited xfconf-query -c xfce4-desktop -l 2>/dev/null |
        grep -E '^/backdrop/screen[0-9]+/monitor[^/]*/workspace[0-9]+/last-image$'
}

# xfce_properties: sets properties to the last-image properties to set: Xfce keeps one picture
# per screen, monitor and workspace, under names that differ per machine; every one that exists,
# and one for every workspace of every monitor known.
xfce_properties() {
    names=$(xfce_names)
    monitors=$(printf '%s\n' "$names" | sed -n 's|^\(/backdrop/screen[0-9]*/monitor[^/]*\)/.*|\1|p')
    has_xrandr=no
    if command -v xrandr >/dev/null 2>&1; then
        has_xrandr=yes
        # "Monitors: 1" then " 0: +*eDP-1 1920/340x1080/190+0+0  eDP-1": the last field names it.
        monitors=$(printf '%s\n' "$monitors"
            limited xrandr --listmonitors 2>/dev/null |
                awk 'NR > 1 && NF > 0 { print "/backdrop/screen0/monitor" $NF }')
    fi
    monitors=$(printf '%s\n' "$monitors" | sed '/^$/d' | sort -u)
    if [ -z "$monitors" ] && [ "$has_xrandr" = yes ]; then
        fail "found Xfce with no background set yet and no monitor that xrandr names; set a background once in Desktop settings, then run $me again"
    fi
    [ -n "$monitors" ] ||
        fail "found Xfce with no background set yet and no xrandr to name its monitors; set a background once in Desktop settings, or install x11-xserver-utils, then run $me again"
    workspaces=$(limited xprop -root _NET_NUMBER_OF_DESKTOPS 2>/dev/null |
        sed -n 's/.* = \([0-9][0-9]*\)$/\1/p')
    [ -n "$workspaces" ] || workspaces=1
    properties=$(
        printf '%s\n' "$names"
        printf '%s\n' "$monitors" | while read -r monitor; do
            w=0
            while [ "$w" -lt "$workspaces" ]; do
                printf '%s/workspace%d/last-image\n' "$monitor" "$w"
                w=$((w + 1))
            done
        done
    )
}

# xfce_set_all PROPERTIES: each of them names $fresh; once one does, the desktop may show it.
xfce_set_all() {
    while read -r property; do
        [ -n "$property" ] || continue
        current=$(limited xfconf-query -c xfce4-desktop -p "$property" 2>/dev/null)
        [ "$current" = "$fresh" ] && continue
        run xfconf-query -c xfce4-desktop -p "$property" -n -t string -s "$fresh" || return 1
        maybe_told=yes
    done <<LIST
$(printf '%s\n' "$1" | sort -u)
LIST
}

tell_xfce() {
    xfce_set_all "$properties" || return 1
    # xfdesktop writes defaults for the workspaces it had no picture for while these were set.
    xfce_set_all "$(xfce_names)"
}

# Xfce 4.18 watches the file it shows; a fresh name all the same keeps one scheme for all.
show_xfce() {
    need xfconf-query
    xfce_properties
    show_fresh tell_xfce
}

# runtime_folder: this program's folder under XDG_RUNTIME_DIR, made when missing.
runtime_folder() {
    [ -n "${XDG_RUNTIME_DIR-}" ] || fail "found $found but XDG_RUNTIME_DIR is unset"
    runtime=$XDG_RUNTIME_DIR/$me
    mkdir -p "$runtime" || fail "cannot make $(one_line "$runtime")"
}

# sway joins a command's words with spaces and expands them again: it is given a plain name
# that links to the picture.
show_sway() {
    need swaymsg
    case ${XDG_RUNTIME_DIR-} in
    *[!A-Za-z0-9._/-]*) fail "XDG_RUNTIME_DIR=$(one_line "$XDG_RUNTIME_DIR") holds characters that sway would read apart" ;;
    esac
    runtime_folder
    link=$runtime/@QUIBBETIZER_TARGET_FILE_NAME@
    ln -sf "$picture" "$link" || fail "cannot link the picture into $runtime"
    run swaymsg output '*' bg "$link" fill >/dev/null || exit 1
}

# state PID: the state letter of process PID (R, S, Z...), nothing when there is none.
state() {
    sed 's/.*) \([A-Za-z]\).*/\1/' "/proc/$1/stat" 2>/dev/null
}

# is_swaybg PID: PID is a swaybg that has not ended.
is_swaybg() {
    [ "$(cat "/proc/$1/comm" 2>/dev/null)" = swaybg ] &&
        case $(state "$1") in '' | Z | X | x) false ;; esac
}

# connected PID: PID holds a socket (swaybg's only one is to the compositor).
connected() {
    for fd in "/proc/$1/fd/"*; do
        case $(readlink "$fd" 2>/dev/null) in
        socket:*) return 0 ;;
        esac
    done
    return 1
}

# swaybg_complaint LOG: the last line in which swaybg said something went wrong.
swaybg_complaint() {
    grep -iE 'fail|unable|error|missing|cannot' "$1" 2>/dev/null | tail -n 1
}

# swaybg_up PID LOG: waits until the swaybg at PID, which writes LOG, is up: connected and
# waiting on the compositor for half a second on end, as it is once it has drawn, and silent
# about any failure. One that fails ends, or (when it cannot load the picture) says so and
# stays, drawing nothing; either is false.
swaybg_up() {
    tries=$((limit * 10)) calm=0
    while [ "$calm" -lt 5 ] && [ "$tries" -gt 0 ]; do
        [ -z "$(swaybg_complaint "$2")" ] || return 1
        case $(state "$1") in
        '' | Z | X | x) return 1 ;;
        S) if is_swaybg "$1" && connected "$1"; then calm=$((calm + 1)); else calm=0; fi ;;
        # Running, or still systemd-run, which makes the scope and then becomes swaybg.
        *) calm=0 ;;
        esac
        tries=$((tries - 1))
        sleep 0.1
    done
    # One still busy at the limit is left to draw.
    [ -z "$(swaybg_complaint "$2")" ] && is_swaybg "$1"
}

# Other wlroots compositors draw no background of their own: a swaybg of ours does, replacing
# the one started before (its pid is kept in the runtime folder) once it is up.
show_wlroots() {
    need swaybg
    runtime_folder
    take_turn
    display=$(printf '%s' "${WAYLAND_DISPLAY-wayland-0}" | tr -c 'A-Za-z0-9._-' _)
    record=$runtime/swaybg.$display.pid
    log=$runtime/swaybg.$display.log
    rm -f "$log"
    # Under systemd the service's leftover processes are stopped when it ends; a scope of
    # its own keeps swaybg running.
    if [ -n "${INVOCATION_ID-}" ] && command -v systemd-run >/dev/null 2>&1; then
        setsid systemd-run --user --scope --quiet --collect -- \
            swaybg -o '*' -i "$picture" -m fill </dev/null >/dev/null 2>"$log" 9>&- &
    else
        setsid swaybg -o '*' -i "$picture" -m fill </dev/null >/dev/null 2>"$log" 9>&- &
    fi
    pid=$!
    if ! swaybg_up "$pid" "$log"; then
        kill "$pid" 2>/dev/null
        why=$(swaybg_complaint "$log")
        [ -n "$why" ] || why=$(tail -n 1 "$log" 2>/dev/null)
        fail "swaybg could not start on $found${why:+ ($(one_line "$why"))}; the background stays as it was"
    fi
    old=$(cat "$record" 2>/dev/null)
    printf '%s\n' "$pid" >"$record"
    case $old in
    '' | *[!0-9]*) ;;
    *) [ "$old" = "$pid" ] || ! is_swaybg "$old" || kill "$old" 2>/dev/null ;;
    esac
    return 0
}

show_x11() {
    if command -v hsetroot >/dev/null 2>&1; then
        run hsetroot -fill "$picture" >/dev/null || exit 1
    elif command -v feh >/dev/null 2>&1; then
        run feh --no-fehbg --bg-fill "$picture" || exit 1
    elif command -v display >/dev/null 2>&1; then
        # ImageMagick's display ends with status 1 after drawing on the root window; a real
        # failure says why on standard error.
        errors=$(limited display -window root "$picture" 2>&1 >/dev/null)
        status=$?
        if [ "$status" -gt 1 ] || [ -n "$errors" ]; then
            [ -z "$errors" ] || printf '%s\n' "$errors" >&2
            fail "display failed (status $status)"
        fi
    else
        fail "found $found but none of hsetroot, feh or ImageMagick's display; install one (e.g. hsetroot), then run $me again"
    fi
}

"show_$desktop"
exit 0
