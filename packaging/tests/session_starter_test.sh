#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# What quibbetizer-session asks of the user manager, against a stand-in systemctl that records
# each call, in a table of sessions: it does nothing without a user manager, for a user who has
# not turned the timer on (however the manager says so), or where the desktop has started
# graphical-session.target; otherwise it hands over the session's display variables, its logind
# session and its session manager (dropping those of an earlier session that this one lacks) and
# then starts quibbetizer-session.target and the timer; with no display it says so in one line
# and starts nothing. Run by dash, the /bin/sh of Debian.
# Usage: session_starter_test.sh SESSION_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
starter=$1 work=$2
need_tools dash
fresh_dir "$work"
mkdir "$work/bin"
cat >"$work/bin/systemctl" <<'EOF'
#!/bin/sh
echo "$*" >>"$CALLS"
case "$*" in
"--user show-environment") [ "$MANAGER" = yes ] ;;
"--user is-enabled larkspin.timer")
    echo "$ENABLED"
    case $ENABLED in enabled | enabled-runtime | static) ;; *) exit 1 ;; esac
    ;;
"--user is-active graphical-session.target")
    echo "$GRAPHICAL"
    [ "$GRAPHICAL" = active ]
    ;;
esac
EOF
chmod 755 "$work/bin/systemctl"

# manager|the timer, as is-enabled says|graphical-session.target|variables|status|calls after
# the three questions ("-": none)
xfce='DISPLAY=:1 XDG_CURRENT_DESKTOP=XFCE XDG_SESSION_TYPE=x11 DBUS_SESSION_BUS_ADDRESS=unix:path=/b'
started='--user start quibbetizer-session.target larkspin.timer'
xfce_calls="--user import-environment DBUS_SESSION_BUS_ADDRESS DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE;--user unset-environment WAYLAND_DISPLAY XAUTHORITY SWAYSOCK XDG_SESSION_ID SESSION_MANAGER;$started"
cases="no|enabled|inactive|DISPLAY=:1|0|-
yes|enabled|active|DISPLAY=:1 XDG_CURRENT_DESKTOP=GNOME|0|-
yes|enabled|inactive|$xfce|0|$xfce_calls
yes|enabled-runtime|inactive|$xfce|0|$xfce_calls
yes|disabled|inactive|$xfce|0|-
yes|linked|inactive|$xfce|0|-
yes|masked|inactive|$xfce|0|-
yes|static|inactive|$xfce|0|-
yes|enabled|inactive|WAYLAND_DISPLAY=wayland-1 SWAYSOCK=/s DISPLAY=:0 XAUTHORITY=/a XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland|0|--user import-environment DISPLAY WAYLAND_DISPLAY XAUTHORITY SWAYSOCK XDG_CURRENT_DESKTOP XDG_SESSION_TYPE;--user unset-environment XDG_SESSION_ID SESSION_MANAGER;$started
yes|enabled|inactive|DISPLAY=:0 XDG_CURRENT_DESKTOP=MATE XDG_SESSION_TYPE=x11 XDG_SESSION_ID=7 SESSION_MANAGER=local/h:@/tmp/.ICE-unix/9|0|--user import-environment DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE XDG_SESSION_ID SESSION_MANAGER;--user unset-environment WAYLAND_DISPLAY XAUTHORITY SWAYSOCK;$started
yes|enabled|inactive|XDG_CURRENT_DESKTOP=XFCE|1|-"
checked=0
while IFS='|' read -r manager enabled graphical variables want calls; do
    what="manager $manager, timer $enabled, graphical-session.target $graphical, $variables"
    rm -f "$work/calls"
    status=0
    # shellcheck disable=SC2086 # one variable a word
    env -i PATH="$work/bin:/usr/bin:/bin" CALLS="$work/calls" MANAGER="$manager" \
        ENABLED="$enabled" GRAPHICAL="$graphical" $variables dash "$starter" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = "$want" ] || fail "$what: status $status, not $want: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$what: printed $(cat "$work/out")"
    if [ "$want" = 0 ]; then
        [ ! -s "$work/err" ] || fail "$what: said $(cat "$work/err")"
    else
        [ "$(grep -c '^quibbetizer-session: ' "$work/err")" = 1 ] ||
            fail "$what: said $(cat "$work/err")"
    fi
    after=$(sed -e '/^--user show-environment$/d' -e '/^--user is-active graphical-session.target$/d' \
        -e '/^--user is-enabled larkspin.timer$/d' "$work/calls" | paste -sd';' -)
    [ "${after:--}" = "$calls" ] || fail "$what: asked \"$after\", not \"$calls\""
    checked=$((checked + 1))
done <<EOF
$cases
EOF
echo "PASS: $checked sessions"
