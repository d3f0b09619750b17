#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs of quibbetizer-show take turns: two at once (the timer's and one by hand), through a
# stand-in dbus-send whose call to Plasma takes a second, both succeed, and the name the
# desktop was told last still exists and is the only one left. The lock is a private file that
# the desktop's tools do not inherit; one the owner could share (mode 644) is made private. A
# lock held elsewhere is waited for a bounded time, then refused with one line; a lock that is
# a folder or a symbolic link is refused at once, naming it. Refused runs change nothing.
# Usage: show_turns_test.sh SHOW_SCRIPT WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
show=$1 work=$2

need_tools dash convert flock
fresh_dir "$work"
holder=
at_end '[ -z "$holder" ] || kill "$holder" 2>/dev/null || :'

mkdir -p "$work/bin"
# Answers for a plasmashell on the bus; tells it after a second: appends the URI to "told", and
# notes an inherited lock.
cat >"$work/bin/dbus-send" <<STANDIN
#!/bin/sh
case "\$*" in
*NameHasOwner\ string:org.kde.plasmashell) echo '   boolean true' && exit 0 ;;
*' /PlasmaShell org.kde.PlasmaShell.evaluateScript string:'*) ;;
*) exit 1 ;;
esac
for fd in /proc/\$\$/fd/*; do
    case \$(readlink "\$fd") in
    */shown/.lock) echo "\$fd" >>"$work/inherited" ;;
    esac
done
sleep 1
printf '%s\\n' "\$*" | grep -o '"file://[^"]*"' | tr -d '"' >>"$work/told"
STANDIN
chmod +x "$work/bin/dbus-send"

clean_session "$work/home"
export XDG_CURRENT_DESKTOP=KDE PATH="$work/bin:$PATH"
folder=$HOME/.local/share/Quibbetizer
lock=$folder/shown/.lock
new_picture "$HOME/.local/share" "$orange"

# Two at once, twice over.
for round in 1 2; do
    dash "$show" 2>"$work/errors-a" &
    first=$!
    dash "$show" 2>"$work/errors-b" || fail "round $round: a run failed: $(cat "$work/errors-b")"
    wait "$first" || fail "round $round: a run failed: $(cat "$work/errors-a")"
    last=$(uri_path "$(tail -n 1 "$work/told")")
    [ "$(wc -l <"$work/told")" -eq $((round * 2)) ] || fail "round $round: told $(cat "$work/told")"
    [ -f "$last" ] || fail "round $round: the name told last, $last, is gone"
    [ "$(shown_names "$folder")" = "${last##*/}" ] ||
        fail "round $round: $folder/shown holds $(shown_names "$folder"), not ${last##*/}"
    cmp -s "$last" "$folder/Quib.bmp" || fail "round $round: $last is not the picture"
    lock_private "$folder"
    echo "ok: two runs at once, round $round"
done
[ ! -e "$work/inherited" ] || fail "the desktop's command inherited the lock: $(cat "$work/inherited")"

# A lock left readable by others is made private.
chmod 644 "$lock"
dash "$show" || fail "the run with a readable lock failed"
lock_private "$folder"
echo "ok: a shared lock is made private"

# refused(expected line)|the lock, made by: held (another run holds it), folder, symlink
cases='held|quibbetizer-show: another run of quibbetizer-show has held @LOCK@ for 30 seconds; run quibbetizer-show again once it has finished
folder|quibbetizer-show: the lock @LOCK@ is not a plain file; remove it, then run quibbetizer-show again
symlink|quibbetizer-show: the lock @LOCK@ is not a plain file; remove it, then run quibbetizer-show again'

while IFS='|' read -r kind line; do
    case $kind in
    held)
        # Another run's lock, held by a process of the test's own until it is stopped.
        rm -f "$work/held"
        (
            exec 8>>"$lock"
            flock 8
            : >"$work/held"
            exec sleep 300
        ) &
        holder=$!
        wait_for 10 test -e "$work/held" || fail "the test could not take the lock"
        ;;
    folder) rm -f "$lock" && mkdir "$lock" ;;
    symlink) rm -f "$lock" && ln -s "$work/elsewhere" "$lock" ;;
    esac
    before=$(tree_listing "$HOME")
    told=$(wc -l <"$work/told")
    status=0
    dash "$show" 2>"$work/errors" || status=$?
    [ "$status" -eq 1 ] || fail "$kind: status $status"
    [ "$(cat "$work/errors")" = "$(printf '%s\n' "$line" | sed "s|@LOCK@|$lock|")" ] ||
        fail "$kind: said $(cat "$work/errors")"
    [ "$(tree_listing "$HOME")" = "$before" ] || fail "$kind: the refused run changed $HOME"
    [ "$(wc -l <"$work/told")" -eq "$told" ] || fail "$kind: the desktop was told"
    case $kind in
    held)
        kill "$holder"
        { wait "$holder"; } 2>/dev/null || :
        holder=
        ;;
    *) rm -rf "$lock" ;;
    esac
    echo "ok: $kind: $(cat "$work/errors")"
done <<CASES
$cases
CASES
dash "$show" || fail "the run after the refused ones failed"
echo "PASS"
