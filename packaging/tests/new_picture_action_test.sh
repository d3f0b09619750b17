#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The editor's desktop action "New Picture Now", launched as a desktop launches it (GLib's
# GDesktopAppInfo.launch_action, through python3-gi), for a fresh user in a throwaway root with
# the package installed and a folder install moved into the user's home, on Xvfb with openbox:
#   under a real user manager (testing/user_manager.sh), the run is larkspin.service's, as the timer's
#   is: Quib.bmp is replaced with a picture of the list and quibbetizer-show follows; a failed
#   run shows Larkspin!'s error box, as the service's, and the service ends failed;
#   the folder's action runs the folder's own service, on the folder's own list;
#   without a user manager, the same run happens in the action itself, its error box too;
#   the action's name, in English and in German.
# As autopkgtest runs it (debian/tests/control): "installed" for PACKAGE_DIR uses the package
# installed already, "none" for INSTALLED_FOLDER leaves out the folder.
# Usage: new_picture_action_test.sh PACKAGE_DIR INSTALLED_FOLDER WORK_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"

if [ "${1-}" != --inside ]; then
    packages=$1 installed=$2 work=$3
    um_check_host
    need_tools Xvfb openbox xdotool xprop sqlite3 apt-get
    python=
    for candidate in /usr/bin/python3 python3; do
        if "$candidate" -c 'import gi; gi.require_version("Gio", "2.0")' 2>/dev/null; then
            python=$candidate
            break
        fi
    done
    [ -n "$python" ] || missing "no python3 with GObject's bindings (Debian package python3-gi)"
    if [ "$packages" = installed ]; then
        deb=installed package_dir=$here
    else
        deb=$(one_package "$packages") package_dir=$(dirname "$deb")
    fi
    if [ "$installed" = none ]; then
        folder_dir=$here
    else
        [ -x "$installed/Larkspin!" ] || fail "no installed folder at $installed"
        folder_dir=$(dirname "$installed")
    fi
    fresh_dir "$work"
    work=$(cd "$work" && pwd)
    um_enter_throwaway_root --keep "$work" --keep "$here" --keep "$package_dir" \
        --keep "$folder_dir" \
        sh "$here/new_picture_action_test.sh" --inside "$deb" "$installed" "$work" "$python"
    exit
fi

deb=$2 installed=$3 work=$4 python=$5 id=$UM_ID
user=quibbetizer-action
um_end_at_exit

um_install_package "$deb" "$work"
um_add_user "$user" "$id"
home=$um_new_home
data=$um_folder
units=$home/.config/systemd/user
as_new_user() { um_as_new_user "$@"; }
as_new_user mkdir -p "$home/bin" "$home/.config/environment.d"
for name in one two three; do
    printf 'BM %s %s' "$name" "$(seq 1 2000)" |
        as_new_user sh -c 'cat >"$1"' sh "$home/Pictures/$name.bmp"
done
sum_of() { cksum <"$home/Pictures/$1.bmp" | cut -d' ' -f1; }

um_list "$home/Pictures/one.bmp" "$home/Pictures/two.bmp"

# The folder install, moved into the home as the README says (copied, then set up again), with
# its units copied where the user manager finds them, and a list of its own.
folder="$home/Quibbetizer folder!"
if [ "$installed" != none ]; then
    cp -a "$installed" "$folder"
    rm -f "$folder/Quibbet!.mdb"
    chown -R "$id:$id" "$folder"
    as_new_user sh "$folder/quibbetizer-setup" >"$work/setup.log" 2>&1 ||
        fail "quibbetizer-setup: $(cat "$work/setup.log")"
    um_list_in "$folder/Quibbet!.mdb" "$home/Pictures/three.bmp"
fi

# quibbetizer-show's plain X11 route uses hsetroot first: this one notes the picture it was
# given (checksum) and the display, one line per call.
cat >"$home/bin/hsetroot" <<'EOF'
#!/bin/sh
for picture; do :; done
echo "$(cksum <"$picture" | cut -d' ' -f1) $DISPLAY" >>"$HOME/shown.log"
EOF
chmod 755 "$home/bin/hsetroot"
echo 'PATH=$HOME/bin:$PATH' >"$home/.config/environment.d/60-bin.conf"
chown -R "$id:$id" "$home"
um_quiet_machine_units "$home"
um_boot "$work"
um_start "$user"

um_xvfb "$work" 30
um_openbox "$work"

package_entry=/usr/share/applications/example.quibbetizer.Quibbet.desktop
folder_entry="$folder/share/applications/example.quibbetizer.Quibbet.desktop"

# launch ENTRY [NAME=VALUE]...: the entry's action new-picture, launched as a desktop launches
# it, as the user (with HOME/bin first on the PATH, as the desktop's PATH would have it); its
# output in $work/action.log. Prints the action's name as the desktop shows it.
launch() {
    entry=$1
    shift
    # shellcheck disable=SC2016 # the Python program
    um_as_user env PATH="$home/bin:/usr/local/bin:/usr/bin:/bin" "$@" "$python" -c '
import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
if info is None or "new-picture" not in info.list_actions():
    sys.exit("no action new-picture in " + sys.argv[1])
print(info.get_action_name("new-picture"))
sys.stdout.flush()
info.launch_action("new-picture", None)
' "$entry" >>"$work/action.log" 2>&1 || fail "the action could not be launched: $(cat "$work/action.log")"
    tail -n 1 "$work/action.log"
}
shown_count() {
    if [ -f "$home/shown.log" ]; then wc -l <"$home/shown.log"; else echo 0; fi
}
shown_more_than() { [ "$(shown_count)" -gt "$1" ]; }
# expect_shown BEFORE PICTURE...: one more call of quibbetizer-show than BEFORE, on this display,
# with one of the PICTUREs, which Quib.bmp now is too.
expect_shown() {
    before=$1
    shift
    wait_for 30 shown_more_than "$before" ||
        fail "the desktop was not told of a new picture: $(cat "$work/action.log")"
    sleep 0.5
    [ "$(shown_count)" = $((before + 1)) ] || fail "the desktop was told $(shown_count) times, not $((before + 1))"
    read -r sum display <<EOF
$(tail -n 1 "$home/shown.log")
EOF
    [ "$display" = "$DISPLAY" ] || fail "quibbetizer-show ran with DISPLAY=$display"
    [ "$(cksum <"$data/Quib.bmp" | cut -d' ' -f1)" = "$sum" ] ||
        fail "the desktop was told of another picture than Quib.bmp"
    for picture; do
        [ "$sum" != "$(sum_of "$picture")" ] || return 0
    done
    fail "the picture shown is none of: $*"
}
error_box() {
    um_as_user xdotool search --onlyvisible --name '^Larkspin!$' >/dev/null 2>&1
}
box_gone() { ! error_box; }
# answer_box: OK on Larkspin!'s error box.
answer_box() {
    window=$(um_as_user xdotool search --onlyvisible --name '^Larkspin!$' | head -n 1)
    um_as_user xdotool windowactivate --sync "$window" key Return >/dev/null 2>&1 ||
        um_as_user xdotool key --window "$window" Return
    wait_for 20 box_gone || fail "the error box did not close"
}
good_runs() {
    um_journal USER_UNIT=larkspin.service JOB_TYPE=start JOB_RESULT=done -o cat | wc -l
}
runs_above() { [ "$(good_runs)" -gt "$1" ]; }

# --- the names -----------------------------------------------------------------------------
# action_name [NAME=VALUE]...: the action's name as a desktop shows it.
action_name() {
    um_as_user env "$@" "$python" -c '
import sys, gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
print(Gio.DesktopAppInfo.new_from_filename(sys.argv[1]).get_action_name("new-picture"))' "$package_entry"
}
name=$(action_name)
[ "$name" = "New Picture Now" ] || fail "the action is named \"$name\""
german=$(action_name LANGUAGE=de LANG=de_DE.UTF-8)
[ "$german" = "Jetzt ein neues Bild" ] || fail "the action is named \"$german\" in German"
echo "ok: the action is \"$name\", in German \"$german\""
: >"$work/action.log"

# --- the package, under a user manager ----------------------------------------------------
um_ctl import-environment DISPLAY XAUTHORITY 2>/dev/null || fail "import-environment failed"
before=$(shown_count)
launch "$package_entry" >/dev/null
expect_shown "$before" one two
wait_for 10 runs_above 0 || :
[ "$(good_runs)" = 1 ] ||
    fail "the run was not larkspin.service's: $(good_runs) good runs in its journal; $(cat "$work/action.log")"
echo "ok: the package's action ran larkspin.service: Quib.bmp replaced, the desktop told"

um_list "$home/Pictures/missing.bmp"
before=$(shown_count)
launch "$package_entry" >/dev/null
wait_for 20 error_box || fail "no error box for the missing picture: $(cat "$work/action.log")"
[ "$(um_ctl show -P ActiveState larkspin.service)" = activating ] ||
    fail "the error box is not the service's run"
answer_box
failed() { [ "$(um_ctl show -P Result larkspin.service)" = exit-code ]; }
wait_for 20 failed || fail "the failed run left the service $(um_ctl show -P Result larkspin.service)"
[ "$(shown_count)" = "$before" ] || fail "the desktop was told after a failed run"
echo "ok: a failed run shows its error box as the service's, and the service fails"
um_ctl reset-failed larkspin.service

# --- the folder, under a user manager: its own service and list --------------------------
if [ "$installed" != none ]; then
    cp "$folder/share/systemd/user/larkspin.service" "$folder/share/systemd/user/larkspin.timer" "$units/"
    chown "$id:$id" "$units/larkspin.service" "$units/larkspin.timer"
    um_ctl daemon-reload
    good=$(good_runs)
    before=$(shown_count)
    launch "$folder_entry" >/dev/null
    expect_shown "$before" three
    wait_for 10 runs_above "$good" || :
    [ "$(good_runs)" = $((good + 1)) ] ||
        fail "the folder's run was not its larkspin.service's: $(cat "$work/action.log")"
    echo "ok: the folder's action ran the folder's service, on the folder's list"

    # The package's action does not run the folder's service, whose Larkspin! has another list.
    um_list "$home/Pictures/two.bmp"
    good=$(good_runs)
    before=$(shown_count)
    launch "$package_entry" >/dev/null
    expect_shown "$before" two
    [ "$(good_runs)" = "$good" ] || fail "the package's action ran the folder's service"
    echo "ok: the package's action runs the package's Larkspin! when the service is the folder's"
fi
um_stop

# --- without a user manager ---------------------------------------------------------------
um_list "$home/Pictures/one.bmp"
before=$(shown_count)
launch "$package_entry" >/dev/null
expect_shown "$before" one
if [ "$installed" != none ]; then
    before=$(shown_count)
    launch "$folder_entry" >/dev/null
    expect_shown "$before" three
fi
um_list "$home/Pictures/missing.bmp"
before=$(shown_count)
launch "$package_entry" >/dev/null
wait_for 20 error_box || fail "no error box for the missing picture without a user manager"
answer_box
sleep 1
[ "$(shown_count)" = "$before" ] || fail "the desktop was told after a failed run"
echo "PASS: without a user manager the action makes the same run itself, its error box too"
