#!/usr/bin/env bash
# Installs what building, running and testing need on Debian. Safe to run again.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
    libsqlite3-dev sqlite3
    # the real X server tests and screenshots
    xvfb openbox xdotool x11-utils imagemagick fonts-dejavu-core
    # the Windows resources and the Windows branch of the platform layer
    binutils-mingw-w64-i686 g++-mingw-w64-i686
    # checking the desktop entry and the systemd units
    desktop-file-utils systemd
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
