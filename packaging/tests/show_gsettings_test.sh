#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# GNOME (and the desktops that share its keys), Cinnamon and MATE: quibbetizer-show sets the
# background through the real gsettings, real schemas and dconf on a private D-Bus session; the
# keys read back hold the URI (percent-encoded, checked against its encoding written out by hand
# and against GLib's own reading of it) or the path of a fresh name for the picture, and no
# other key is written. These shells may keep showing the picture they had for a URI set again,
# so a second run gives a new fresh name and removes the first.
# Usage: show_gsettings_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2

# Inside one D-Bus session: two runs, and after each what dconf holds and the fresh names.
if [ "${3-}" = --inside ]; then
    export GSETTINGS_BACKEND=dconf
    mkdir -p "$work/bus"
    start_session_bus "$work/bus"
    folder=$4
    for round in 1 2; do
        dash "$show"
        for key in org.gnome.desktop.background:picture-uri org.gnome.desktop.background:picture-uri-dark \
            org.cinnamon.desktop.background:picture-uri org.mate.background:picture-filename; do
            printf '%s %s\n' "${key#*:}" "$(gsettings get "${key%:*}" "${key#*:}")"
        done >"$work/keys$round"
        shown_names "$folder" >"$work/shown$round"
    done
    dconf dump / | sed -n 's/^\([a-z-]*\)=.*/\1/p' | LC_ALL=C sort >"$work/written"
    exit 0
fi

need_tools gsettings dconf dbus-daemon dash convert gio flock
for schema in org.gnome.desktop.background org.cinnamon.desktop.background org.mate.background; do
    gsettings list-schemas | grep -qxF "$schema" || missing "the schema $schema is not installed"
done
fresh_dir "$work"
# The values below give the homes' names encoded by hand; the build path before them is
# encoded here: in a URI each byte but A-Z a-z 0-9 . _ ~ / - as %XX, and as gsettings prints a
# string, as it is, unless it holds a quote, a backslash or a control character, which gsettings
# escapes depending on the whole string.
case $work in
*[\"\'\\]* | *[[:cntrl:]]*) skip "the expected values below take no quote, backslash or control character in the build path $work" ;;
esac
W=$work
U=$(printf '%s' "$work" | od -An -v -tx1 | LC_ALL=C awk '
    BEGIN { for (n = 1; n < 256; n++) byte[sprintf("%02x", n)] = sprintf("%c", n) }
    {
        for (i = 1; i <= NF; i++) {
            c = byte[$i]
            printf "%s", c ~ /^[A-Za-z0-9._~\/-]$/ ? c : "%" toupper($i)
        }
    }')

accented='a b é'
odd='q'"'"'u"o$t\e
é'
share=.local/share/Quibbetizer/shown/@FRESH@

# desktop|home|XDG_DATA_HOME|key|value as gsettings prints it; "-" is an unset variable, @W@
# the work folder and @U@ the same in a URI.
# Each case checks the first key given; the GNOME cases also the dark one.
cases='GNOME|plain|-|picture-uri|'"'file://@U@/plain/$share'"'
ubuntu:GNOME|accented|-|picture-uri|'"'file://@U@/a%20b%20%C3%A9/$share'"'
Budgie:GNOME|odd|-|picture-uri|'"'file://@U@/q%27u%22o%24t%5Ce%0A%C3%A9/$share'"'
gnome|plain|relative/data|picture-uri|'"'file://@U@/plain/$share'"'
Unity|plain|absolute|picture-uri|'"'file://@U@/absolute/Quibbetizer/shown/@FRESH@'"'
X-Cinnamon|accented|-|picture-uri|'"'file://@U@/a%20b%20%C3%A9/$share'"'
MATE|accented|-|picture-filename|'"'@W@/a b é/$share'"'
MATE|odd|-|picture-filename|"'"@W@/q'u\\\"o\$t\\\\e\\né/$share"'"'

checked=0
while IFS='|' read -r desktop home_kind data_home key value; do
    case $home_kind in
    accented) home=$W/$accented ;;
    odd) home=$W/$odd ;;
    *) home=$W/$home_kind ;;
    esac
    rm -rf "$home" "$W/absolute"
    mkdir -p "$home"
    clean_session "$home"
    case $data_home in
    -) picture_home=$home/.local/share ;;
    absolute)
        XDG_DATA_HOME=$W/absolute picture_home=$W/absolute
        export XDG_DATA_HOME
        ;;
    *)
        # Not absolute, so ignored.
        XDG_DATA_HOME=$data_home picture_home=$home/.local/share
        export XDG_DATA_HOME
        ;;
    esac
    new_picture "$picture_home" "$orange"
    folder=$picture_home/Quibbetizer
    XDG_CONFIG_HOME=$W/config-$checked XDG_CURRENT_DESKTOP=$desktop \
        sh "$0" "$show" "$W" --inside "$folder" 2>"$W/errors" ||
        fail "$desktop: $(cat "$W/errors")"
    unset XDG_DATA_HOME
    first=$(cat "$W/shown1") second=$(cat "$W/shown2")
    for name in "$first" "$second"; do
        case $name in
        Quib-*.bmp) ;;
        *) fail "$desktop: the fresh names folder held $name" ;;
        esac
    done
    [ "$first" != "$second" ] || fail "$desktop: the same name twice: $first"
    [ "$(shown_names "$folder")" = "$second" ] || fail "$desktop: $folder/shown holds $(shown_names "$folder")"
    cmp -s "$folder/shown/$second" "$folder/Quib.bmp" || fail "$desktop: $second is not the picture"
    lock_private "$folder"
    for round in 1 2; do
        name=$first
        [ "$round" = 1 ] || name=$second
        expected=$(filled "$(filled "$(filled "$value" @FRESH@ "$name")" @U@ "$U")" @W@ "$W")
        expect_line "$W/keys$round" "$key $expected"
        case $key in
        picture-uri)
            case $desktop in
            *Cinnamon) written='picture-uri' ;;
            *)
                written='picture-uri
picture-uri-dark'
                expect_line "$W/keys$round" "picture-uri-dark $expected"
                ;;
            esac
            ;;
        *) written=$key ;;
        esac
    done
    # GLib reads the URI back as the picture itself.
    if [ "$key" = picture-uri ]; then
        uri=$(printf '%s' "$expected" | tr -d "'")
        size=$(wc -c <"$folder/Quib.bmp" | tr -d ' ')
        gio info -a standard::size "$uri" | grep -qx "  standard::size: $size" ||
            fail "$desktop: GLib does not find the picture at $uri"
    fi
    [ "$(cat "$W/written")" = "$written" ] || fail "$desktop: dconf holds $(cat "$W/written"), not $written"
    printf 'ok: %s, home %s: %s\n' "$desktop" "$home_kind" "$key"
    checked=$((checked + 1))
done <<CASES
$cases
CASES
[ "$checked" -eq 8 ] || fail "ran $checked cases"
echo "PASS: $checked cases"
