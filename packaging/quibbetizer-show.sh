#!/bin/sh
# Makes the running desktop show Quib.bmp, the picture Larkspin! writes into
# $XDG_DATA_HOME/Quibbetizer, now. The timer's service runs it after each good run of
# Larkspin!; it can be run by hand as well. It only reads Quib.bmp.
#
# Usage: quibbetizer-show [--help]
# Exit status 0 once the desktop has been told; 1 with one line on standard error when there
# is no picture yet, the desktop is not one it knows, or the desktop's command failed; 2 when
# given an argument (it takes none but --help).
#
# Paths reach every tool as arguments of their own, never inside a shell string.
set -u

me=quibbetizer-show
limit=20 # seconds any one desktop command may take

fail() {
    printf '%s: %s\n' "$me" "$*" >&2
    exit 1
}

# one_line TEXT: TEXT with its line breaks shown as "?", for messages that must stay one line.
one_line() {
    printf '%s' "$1" | tr '\n' '?'
}

# run TOOL ARG...: TOOL under the time limit, its messages passed on; fails with a line
# naming TOOL when it fails or hangs.
run() {
    timeout "$limit" "$@"
    status=$?
    [ "$status" -eq 0 ] && return 0
    [ "$status" -eq 124 ] && fail "$1 did not finish within $limit seconds"
    fail "$1 failed (status $status)"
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
picture=$folder/Quib.bmp
# Fresh names for the desktops that keep a picture by its path, in a folder of their own beside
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
    if [ -n "${SWAYSOCK-}" ] && timeout "$limit" swaymsg -t get_version >/dev/null 2>&1; then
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

gset() {
    run gsettings set "$@"
}

has_key() {
    timeout "$limit" gsettings range "$1" "$2" >/dev/null 2>&1
}

# fresh_copy: sets fresh to a new name under $shown for the picture as it is now (a hard link,
# or a copy where linking fails). A desktop that keeps a picture by its path must see a name it
# has not seen.
fresh_copy() {
    mkdir -p "$shown" || fail "cannot make $(one_line "$shown")"
    stamp=$(date +%Y%m%d-%H%M%S)
    n=$$
    while [ -e "$shown/Quib-$stamp-$n.bmp" ]; do
        n=$((n + 1))
    done
    fresh=$shown/Quib-$stamp-$n.bmp
    ln "$picture" "$fresh" 2>/dev/null || cp "$picture" "$fresh" ||
        fail "cannot copy the picture into $(one_line "$shown")"
}

# forget_others: after the desktop switched to $fresh, the names it showed before go.
forget_others() {
    for old in "$shown"/Quib-*.bmp; do
        [ "$old" = "$fresh" ] || [ ! -e "$old" ] || rm -f "$old"
    done
}

# The desktop could not be told $fresh: the new name goes again.
drop_fresh() {
    rm -f "$fresh"
    rmdir "$shown" 2>/dev/null
    exit 1
}

# --- The desktops --------------------------------------------------------------------------

# GNOME Shell, Cinnamon and MATE watch the picture file itself and reload it when Larkspin!
# replaces it, so they are given Quib.bmp's own path.
show_gnome() {
    need gsettings
    uri=$(file_uri "$picture")
    gset org.gnome.desktop.background picture-uri "'$uri'"
    if has_key org.gnome.desktop.background picture-uri-dark; then
        gset org.gnome.desktop.background picture-uri-dark "'$uri'"
    fi
}

show_cinnamon() {
    need gsettings
    gset org.cinnamon.desktop.background picture-uri "'$(file_uri "$picture")'"
}

show_mate() {
    need gsettings
    gset org.mate.background picture-filename "$(gvariant_string "$picture")"
}

# xfce_names: the last-image properties there are, one a line.
xfce_names() {
    timeout "$limit" xfconf-query -c xfce4-desktop -l 2>/dev/null |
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
            timeout "$limit" xrandr --listmonitors 2>/dev/null |
                awk 'NR > 1 && NF > 0 { print "/backdrop/screen0/monitor" $NF }')
    fi
    monitors=$(printf '%s\n' "$monitors" | sed '/^$/d' | sort -u)
    if [ -z "$monitors" ] && [ "$has_xrandr" = yes ]; then
        fail "found Xfce with no background set yet and no monitor that xrandr names; set a background once in Desktop settings, then run $me again"
    fi
    [ -n "$monitors" ] ||
        fail "found Xfce with no background set yet and no xrandr to name its monitors; set a background once in Desktop settings, or install x11-xserver-utils, then run $me again"
    workspaces=$(timeout "$limit" xprop -root _NET_NUMBER_OF_DESKTOPS 2>/dev/null |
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

xfce_set_all() {
    while read -r property; do
        [ -n "$property" ] || continue
        current=$(timeout "$limit" xfconf-query -c xfce4-desktop -p "$property" 2>/dev/null)
        [ "$current" = "$fresh" ] && continue
        run xfconf-query -c xfce4-desktop -p "$property" -n -t string -s "$fresh"
    done <<EOF
$(printf '%s\n' "$1" | sort -u)
EOF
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
    link=$runtime/Quib.bmp
    ln -sf "$picture" "$link" || fail "cannot link the picture into $runtime"
    run swaymsg output '*' bg "$link" fill >/dev/null
}

# Other wlroots compositors draw no background of their own: a swaybg of ours does, replacing
# the one started before (its pid is kept in the runtime folder).
show_wlroots() {
    need swaybg
    runtime_folder
    record=$runtime/swaybg.$(printf '%s' "${WAYLAND_DISPLAY-wayland-0}" | tr -c 'A-Za-z0-9._-' _).pid
    # Under systemd the service's leftover processes are stopped when it ends; a scope of
    # its own keeps swaybg running.
    if [ -n "${INVOCATION_ID-}" ] && command -v systemd-run >/dev/null 2>&1; then
        setsid systemd-run --user --scope --quiet --collect -- \
            swaybg -o '*' -i "$picture" -m fill </dev/null >/dev/null 2>&1 &
    else
        setsid swaybg -o '*' -i "$picture" -m fill </dev/null >/dev/null 2>&1 &
    fi
    pid=$!
    # Wait, within the limit, until it is swaybg itself (systemd-run execs it once the scope is
    # made); one that dies at once could not draw.
    tries=$((limit * 10))
    until [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = swaybg ]; do
        kill -0 "$pid" 2>/dev/null || fail "swaybg could not start on $found"
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "swaybg did not start within $limit seconds"
        sleep 0.1
    done
    old=$(cat "$record" 2>/dev/null)
    printf '%s\n' "$pid" >"$record"
    case $old in
    '' | *[!0-9]*) ;;
    *) [ "$(cat "/proc/$old/comm" 2>/dev/null)" != swaybg ] || kill "$old" 2>/dev/null ;;
    esac
    return 0
}

x11_apply() {
    if command -v hsetroot >/dev/null 2>&1; then
        run hsetroot -fill "$picture" >/dev/null
    elif command -v feh >/dev/null 2>&1; then
        run feh --no-fehbg --bg-fill "$picture"
    elif command -v display >/dev/null 2>&1; then
        # ImageMagick's display ends with status 1 after drawing on the root window; a real
        # failure says why on standard error.
        errors=$(timeout "$limit" display -window root "$picture" 2>&1 >/dev/null)
        status=$?
        if [ "$status" -gt 1 ] || [ -n "$errors" ]; then
            [ -z "$errors" ] || printf '%s\n' "$errors" >&2
            fail "display failed (status $status)"
        fi
    else
        fail "found $found but none of hsetroot, feh or ImageMagick's display; install one (e.g. hsetroot), then run $me again"
    fi
}

case $desktop in
gnome) show_gnome ;;
cinnamon) show_cinnamon ;;
mate) show_mate ;;
# KDE Plasma, Xfce and LXQt keep a picture by its path: each change gets a fresh name.
kde)
    need plasma-apply-wallpaperimage
    fresh_copy
    (run plasma-apply-wallpaperimage "$fresh") || drop_fresh
    forget_others
    ;;
lxqt)
    need pcmanfm-qt
    fresh_copy
    (run pcmanfm-qt --set-wallpaper "$fresh") || drop_fresh
    forget_others
    ;;
xfce)
    need xfconf-query
    xfce_properties
    fresh_copy
    # Some properties may name the fresh name already, so it stays.
    (xfce_set_all "$properties") || exit 1
    # xfdesktop writes defaults for the workspaces it had no picture for while these were set.
    (xfce_set_all "$(xfce_names)") || exit 1
    forget_others
    ;;
sway) show_sway ;;
wlroots) show_wlroots ;;
x11) x11_apply ;;
esac
exit 0
