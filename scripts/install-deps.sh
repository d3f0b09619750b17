#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what a command of the project needs on Debian. Safe to run again. When another
# program holds the package lock (an unattended upgrade, a software centre), says so and waits
# for it, at most QUIBBETIZER_APT_LOCK_WAIT seconds (10 minutes unless set).
# Usage: scripts/install-deps.sh [run|test [PACKAGE]...]
#   run   building and running the programs, and building the Debian package (scripts/run.sh,
#         packaging/build-deb.sh): Debian's build-essential, the Build-Depends and the
#         Recommends of debian/control, read from there
#   test  (the default) that and the test kit below (scripts/test.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
purpose=${1:-test}
case $purpose in
run | test) ;;
*)
    echo "usage: scripts/install-deps.sh [run|test [PACKAGE]...]" >&2
    exit 2
    ;;
esac
[ $# -eq 0 ] || shift

# control_field FIELD: the packages named in FIELD of debian/control, one a line: each
# relation's first alternative, without its version, architectures or build profiles, and
# without substitution variables.
control_field() {
    awk -v field="$1" '
        index(tolower($0), tolower(field) ":") == 1 { sub(/^[^:]*:/, ""); keep = 1; print; next }
        keep && /^[ \t]/ { print; next }
        { keep = 0 }
    ' "$root/debian/control" | tr ',' '\n' |
        sed -e 's/|.*//' -e 's/[[(<].*//' -e 's/[[:space:]]//g' | grep -v '^\$\|^$' || true
}

mapfile -t packages < <(
    echo build-essential
    control_field Build-Depends
    control_field Recommends
)
[ "$purpose" = run ] || packages+=(
    # the test kit, besides the build's packages above; for the build itself
    qt6-base-dev-tools libqt6sql6-sqlite sqlite3
    # the real X server tests and screenshots
    xvfb openbox xdotool x11-utils imagemagick fonts-dejavu-core
    # the editor as a screen reader sees it (AT-SPI), and under the desktop's GTK font
    at-spi2-core python3-pyatspi qt6-gtk-platformtheme
    # the Windows resources and the Windows branch of the platform layer
    binutils-mingw-w64-i686 g++-mingw-w64-i686
    # checking the desktop entry, the metainfo, the man pages and the systemd units
    desktop-file-utils systemd appstream man-db
    # the timer under a real user manager: its session bus
    dbus-user-session
    # the Debian package: checking it (lintian; checkbashisms from devscripts), running its
    # autopkgtest, also in a real testbed (autopkgtest-virt-unshare: a root made with
    # mmdebstrap, its users' ids mapped by uidmap's newuidmap), and its install, upgrade and purge
    # in a clean chroot (piuparts, which makes it with debootstrap: Debian 13's piuparts only
    # recommends it)
    lintian devscripts autopkgtest mmdebstrap uidmap piuparts debootstrap
    # the programs on Wayland: a headless compositor with screenshots
    sway swaybg grim
    # the desktops quibbetizer-show is tested on: GNOME, Cinnamon and MATE settings, Xfce,
    # sway (above), plain X11; and the checks of the script
    dbus dbus-bin libglib2.0-bin dconf-cli dconf-service dconf-gsettings-backend
    gsettings-desktop-schemas cinnamon-desktop-data mate-desktop-common
    xfconf xfdesktop4 x11-xserver-utils hsetroot feh dash shellcheck
    # the real shells quibbetizer-show is tested on: GNOME Shell (headless, with Python's GObject
    # bindings to take its screenshots), caja drawing a MATE desktop, and a Cinnamon session
    # (cinnamon brings cinnamon-session, csd-background and nemo-desktop)
    gnome-shell python3-gi caja cinnamon
    # the real Plasma, LXQt and Xfce sessions it is shown on (with openbox and xfdesktop4 above)
    kwin-x11 plasma-workspace plasma-desktop lxqt-session pcmanfm-qt xfwm4
    # the whole sessions the timer is tested in, as a display manager starts them: what each
    # session manager needs to come up (Xfce crashes without its panel and file manager, MATE
    # starts no window manager without its panel and settings daemon)
    xfce4-session xfce4-panel thunar mate-session-manager mate-panel mate-settings-daemon marco
    gnome-session
    # the same sessions in a booted root, logged in and out by a display manager: systemd-nspawn
    # boots it, LightDM and its greeter log the user in again
    systemd-container lightdm lightdm-gtk-greeter
    # the benchmark
    time valgrind
)
# and what the caller names (scripts/test-debian13.sh: mmdebstrap)
packages+=("$@")

# absent STATUS: a package whose dpkg-query db:Status-Abbrev is STATUS is not on this machine:
# unknown to dpkg (no status), never installed (n) or removed with its configuration left (c).
# Any other state (unpacked, half-configured, triggers awaited or pending) is a package that is
# there, which dpkg finishes by itself.
absent() {
    case ${1:1:1} in
    "" | n | c) return 0 ;;
    *) return 1 ;;
    esac
}

# provided NAME: a package that is there provides NAME (debhelper-compat is debhelper's).
provides=
provided() {
    [ -n "$provides" ] || provides=$(dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' 2>/dev/null |
        awk 'substr($0, 2, 1) !~ /[nc ]/ { sub(/^[^ ]* */, ""); print }' |
        tr ',' '\n' | sed -e 's/(.*//' -e 's/[[:space:]]//g') || :
    grep -qxF -- "$1" <<<"$provides"
}

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null) || status=
    if absent "$status" && ! provided "$package"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
lock_wait=${QUIBBETIZER_APT_LOCK_WAIT:-600}
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

# apt_get ARG...: apt-get ARG... as root, tried again every two seconds while another program
# holds a lock of apt's or dpkg's, up to lock_wait seconds in all. Each try waits a moment
# itself (DPkg::Lock::Timeout), but apt-get update ignores that for its own lock.
apt_get() {
    local deadline=$((SECONDS + lock_wait)) said=0 status holder
    while :; do
        status=0
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout=2 "$@" 2>"$errors" || status=$?
        if [ "$status" -eq 0 ] || ! grep -q '^E: Could not get lock' "$errors"; then
            cat "$errors" >&2
            return "$status"
        fi
        if [ "$said" -eq 0 ]; then
            holder=$(sed -n 's/.*It is held by \(process [0-9]* ([^)]*)\).*/\1/p' "$errors" | head -n 1)
            echo "install-deps: another program${holder:+ ($holder)} is installing packages;" \
                "waiting for it to finish, at most $lock_wait seconds"
            said=1
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            cat "$errors" >&2
            echo "install-deps: the package lock was still held after $lock_wait seconds" >&2
            return "$status"
        fi
        sleep 2
    done
}

apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
