#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built package with apt-get, as root, and uses it as a new unprivileged user on a
# real X server with a window manager:
#   quibbet shows the editor (window class as the desktop entry says, with its icon) and makes
#   the user's folder and an empty database; a list written there with sqlite3 is the one
#   larkspin copies from, to Quib.bmp in the same folder;
#   removing the package leaves the user's folder as it was, and after installing again larkspin
#   finds the list;
#   the installed units pass systemd-analyze --user verify, and the service gives up a run
#   after a few minutes; the entry passes desktop-file-validate.
# It runs in a throwaway root (throwaway_root.sh), so the package, the user and their processes
# go with it and the machine is left as it was. Skipped when not root.
# Given "installed" for PACKAGE_DIR, as autopkgtest runs it (debian/tests/control), it uses the
# package installed already, in the testbed, and leaves out removing and installing again.
# Usage: throwaway_root.sh --keep PACKAGE_DIR --keep WORK_DIR deb_install_test.sh PACKAGE_DIR WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
packages=$1 work=$2

[ "$(id -u)" = 0 ] || skip "installing the package needs root"
[ "${QUIBBETIZER_THROWAWAY_ROOT-}" = 1 ] || [ -n "${AUTOPKGTEST_TMP-}" ] ||
    fail "this installs a package and adds a user: run it through throwaway_root.sh"
need_tools apt-get useradd userdel runuser Xvfb openbox xdotool xprop sqlite3 timeout
if [ "$packages" = installed ]; then
    deb=
    dpkg-query -W -f='${Status}' quibbetizer 2>/dev/null | grep -q "ok installed" ||
        fail "the package is not installed"
else
    deb=$(one_package "$packages")
fi

fresh_dir "$work"
user=quibbetizer-test
home=$(mktemp -d /tmp/quibbetizer-home-XXXXXX)

apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y "$@" \
        >>"$work/apt.log" 2>&1 || fail "apt-get $*: $(tail -n 20 "$work/apt.log")"
}
# The copy starts from this machine: an installed package of its own is not a first install.
if [ -n "$deb" ] && dpkg-query -W -f='${Status}' quibbetizer 2>/dev/null | grep -q "ok installed"; then
    apt_get purge quibbetizer
fi

useradd --no-create-home --home-dir "$home" --shell /bin/sh --user-group "$user"
mkdir -m 700 "$home/runtime" # else Qt makes /tmp/runtime-USER, which would outlive the user
chown "$user:" "$home" "$home/runtime"
chmod 700 "$home"
folder="$home/.local/share/Quibbetizer"

# as_user COMMAND...: runs COMMAND as the new user, in a login's plain environment.
as_user() {
    runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 \
        XDG_RUNTIME_DIR="$home/runtime" DISPLAY="$DISPLAY" "$@"
}

# The X server lets the user's programs in without a cookie.
start_xvfb "$work" 1024x768 30 -ac
start_openbox "$work" 30

[ -z "$deb" ] || apt_get install "$deb"
for launcher in quibbet larkspin; do
    [ "$(command -v "$launcher")" = "/usr/bin/$launcher" ] || fail "$launcher is not on the PATH"
done
entry=/usr/share/applications/example.quibbetizer.Quibbet.desktop
if have desktop-file-validate; then
    report=$(desktop-file-validate "$entry" 2>&1) && [ -z "$report" ] || fail "$entry: $report"
fi
if have systemd-analyze; then
    mkdir -m 700 "$work/runtime"
    report=$(XDG_RUNTIME_DIR="$work/runtime" systemd-analyze --user verify \
        /usr/lib/systemd/user/larkspin.service /usr/lib/systemd/user/larkspin.timer 2>&1) &&
        [ -z "$report" ] || fail "the installed units: $report"
    start_timeout_ok /usr/lib/systemd/user/larkspin.service ||
        fail "the installed service has no start timeout of a few minutes"
fi

# --- the editor makes the user's folder and database --------------------------------------
[ ! -e "$folder" ] || fail "the new user has a folder already"
as_user quibbet >"$work/quibbet.log" 2>&1 &
editor=$!
track $editor
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quibbetizer! v1\.0 32bit NT$' | head -n 1) ||
    true
[ -n "$window" ] || fail "the editor did not appear: $(cat "$work/quibbet.log")"
class=$(xprop -id "$window" WM_CLASS | sed 's/.*", "\(.*\)"$/\1/')
[ "StartupWMClass=$class" = "$(grep '^StartupWMClass=' "$entry")" ] ||
    fail "the window class $class is not the one the desktop entry names"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (16 x 16)' || fail "the editor window has no icon"
expect_file "$folder/Quibbet!.mdb"
[ "$(stat -c %U "$folder" "$folder/Quibbet!.mdb" | sort -u)" = "$user" ] ||
    fail "the folder or database is not the user's"
[ -z "$(saved_list "$folder/Quibbet!.mdb")" ] || fail "the new database is not empty"
kill "$(xdotool getwindowpid "$window")"
wait "$editor" || true

# --- larkspin copies from the list saved there ----------------------------------------------
picture="$home/Pictures/first picture.bmp"
as_user mkdir -p "$home/Pictures"
printf 'BM%s' "$(seq 1 3000)" | as_user sh -c 'cat >"$1"' sh "$picture"
as_user sqlite3 -batch "$folder/Quibbet!.mdb" \
    "INSERT INTO Quibbetizer (Pictures, Number) VALUES ('$picture', 0)"
as_user timeout 60 larkspin >"$work/larkspin.log" 2>&1 ||
    fail "larkspin failed: $(cat "$work/larkspin.log")"
cmp "$picture" "$folder/Quib.bmp" || fail "Quib.bmp is not the saved picture"
echo "ok: quibbet made $folder, larkspin copied the saved picture"
if [ -z "$deb" ]; then
    echo "PASS: the installed package, used by $user (removing and installing again need the .deb)"
    exit 0
fi

# --- removing the package leaves the folder; installing again finds the list -------------
listing() {
    (cd "$folder" && find . -exec ls -ld --time-style=full-iso {} + && find . -type f -exec cksum {} +)
}
before=$(listing)
apt_get remove quibbetizer
[ ! -e /usr/bin/larkspin ] || fail "larkspin is still there after the package was removed"
[ "$before" = "$(listing)" ] || fail "removing the package changed $folder"
echo "ok: removing the package left $folder alone"

apt_get install "$deb"
as_user rm "$folder/Quib.bmp"
as_user timeout 60 larkspin >"$work/larkspin-again.log" 2>&1 ||
    fail "larkspin failed after installing again: $(cat "$work/larkspin-again.log")"
cmp "$picture" "$folder/Quib.bmp" || fail "after installing again Quib.bmp is not the saved picture"
echo "PASS: $deb installed, used by $user, removed and installed again"
