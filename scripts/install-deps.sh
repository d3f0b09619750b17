#!/usr/bin/env bash
# Installs what building, running and testing need on Debian. Safe to run again.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
    # the icons, rendered from the SVG at build time
    librsvg2-bin
    libsqlite3-dev sqlite3
    # the real X server tests and screenshots
    xvfb openbox xdotool x11-utils imagemagick fonts-dejavu-core
    # the Windows resources and the Windows branch of the platform layer
    binutils-mingw-w64-i686 g++-mingw-w64-i686
    # checking the desktop entry, the metainfo, the man pages and the systemd units
    desktop-file-utils systemd appstream man-db
    # the Debian package: building and checking it
    dpkg-dev debhelper ninja-build lintian
    # the programs on Wayland: Qt's plugin and a headless compositor with screenshots
    qt6-wayland sway swaybg grim
    # the desktops quibbetizer-show is tested on: GNOME, Cinnamon and MATE settings, Xfce,
    # sway (above), plain X11; and the checks of the script
    dbus dbus-bin libglib2.0-bin dconf-cli dconf-service dconf-gsettings-backend
    gsettings-desktop-schemas cinnamon-desktop-data mate-desktop-common
    xfconf xfdesktop4 x11-xserver-utils hsetroot feh dash shellcheck
    # the real Plasma, LXQt and Xfce sessions it is shown on (with openbox and xfdesktop4 above)
    kwin-x11 plasma-workspace plasma-desktop lxqt-session pcmanfm-qt xfwm4
    # the benchmark
    time valgrind
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
