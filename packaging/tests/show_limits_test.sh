#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# A desktop command that hangs is stopped at the limit, and so is what it started: a stand-in
# dbus-send whose call to Plasma never ends, with a child of its own that never ends either,
# each either leaving on TERM or ignoring it. quibbetizer-show reports it with one line and
# status 1 (the service must not be held up), and neither process is left running. The desktop
# may have taken the fresh name before hanging, so that name stays beside the one shown before;
# the next good run leaves only its own. (The limit is the script's own, 20 seconds, and then 5
# before the kill: the test takes about a minute.)
# Usage: show_limits_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2

need_tools dash convert flock timeout
fresh_dir "$work"
# Whatever a failed check leaves behind goes with the test.
at_end 'for pid in $(cat "$work"/*.pid 2>/dev/null); do kill -KILL "$pid" 2>/dev/null || :; done'

mkdir -p "$work/bin"
# Answers for a plasmashell on the bus; told a picture (its URI appended to "told"), with the
# file "hang" ("term": ends on TERM; "ignore": ignores it), never ends.
cat >"$work/bin/dbus-send" <<STANDIN
#!/bin/sh
case "\$*" in
*NameHasOwner\ string:org.kde.plasmashell) echo '   boolean true' && exit 0 ;;
*' /PlasmaShell org.kde.PlasmaShell.evaluateScript string:'*) ;;
*) exit 1 ;;
esac
printf '%s\\n' "\$*" | grep -o '"file://[^"]*"' | tr -d '"' >>"$work/told"
[ -e "$work/hang" ] || exit 0
[ "\$(cat "$work/hang")" = term ] || trap '' TERM
sh -c 'echo "\$\$" >"$work/child.pid"; while :; do sleep 1; done' &
echo "\$\$" >"$work/tool.pid"
while :; do sleep 1; done
STANDIN
chmod +x "$work/bin/dbus-send"

clean_session "$work/home"
export XDG_CURRENT_DESKTOP=KDE PATH="$work/bin:$PATH"
folder=$HOME/.local/share/Quibbetizer
new_picture "$HOME/.local/share" "$orange"
dash "$show" || fail "the first run failed"
shown_before=$(shown_names "$folder")

# hang|the line
cases='ignore|quibbetizer-show: dbus-send did not finish within 20 seconds and was killed
term|quibbetizer-show: dbus-send did not finish within 20 seconds'

while IFS='|' read -r hang line; do
    rm -f "$work/tool.pid" "$work/child.pid"
    printf '%s\n' "$hang" >"$work/hang"
    new_picture "$HOME/.local/share" "$blue"
    # A bound far past the script's own, so that a run that never ends fails here.
    status=0
    timeout 120 dash "$show" 2>"$work/errors" || status=$?
    [ "$status" -ne 124 ] || fail "$hang: quibbetizer-show still ran after 120 seconds"
    [ "$status" -eq 1 ] || fail "$hang: status $status"
    [ "$(cat "$work/errors")" = "$line" ] || fail "$hang: said $(cat "$work/errors")"
    for process in tool child; do
        pid=$(cat "$work/$process.pid")
        # Where the first process of a testbed does not reap, an orphan stays a zombie: ended.
        wait_for 5 ended "$pid" || fail "$hang: the ${process} ($pid) still runs"
    done
    told=$(uri_path "$(tail -n 1 "$work/told")")
    [ -f "$told" ] || fail "$hang: the name the desktop may have taken, $told, is gone"
    [ -f "$folder/shown/$shown_before" ] || fail "$hang: the name shown before is gone"
    echo "ok: $hang: $line"
    rm -f "$work/hang"
    dash "$show" || fail "$hang: the run after it failed"
    shown_before=$(shown_names "$folder")
    [ "$shown_before" = "$(tail -n 1 "$work/told" | sed 's|.*/||')" ] ||
        fail "$hang: after a good run $folder/shown holds $shown_before"
done <<CASES
$cases
CASES
echo "PASS"
