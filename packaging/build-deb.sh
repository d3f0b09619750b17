#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package quibbetizer_VERSION_ARCH.deb, and its source package (.dsc, .tar.xz,
# .changes), from a copy of the source tree, which stays untouched. Standard output is the
# package's full path alone, so that deb=$(packaging/build-deb.sh) && sudo apt install "$deb"
# installs nothing when the build fails; what it is doing and why it failed go to standard error.
# DEB_BUILD_OPTIONS=nocheck leaves out the build's own tests.
# Usage: packaging/build-deb.sh [OUTPUT_DIR]   (default: build-deb/ in the source tree)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-deb}

fail() {
    echo "build-deb: $*" >&2
    exit 1
}

for tool in dpkg-buildpackage dpkg-parsechangelog dh; do
    command -v "$tool" >/dev/null ||
        fail "$tool is missing (Debian packages dpkg-dev and debhelper; scripts/install-deps.sh run)"
done
version=$(sed -n 's/^project(Quibbetizer VERSION \([^ ]*\) .*/\1/p' "$root/CMakeLists.txt")
changelog=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
[ "$version" = "$changelog" ] ||
    fail "debian/changelog names version $changelog, CMakeLists.txt $version: add a changelog entry"

mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quibbetizer-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$root/scripts/copy-source.sh" "$work/quibbetizer"

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 8 ] || jobs=8
echo "Building the package in $work (log: $out/build-deb.log)" >&2
# As a build daemon builds it: the source package and the binary one, the build's own tests
# run unless DEB_BUILD_OPTIONS says nocheck.
if ! (cd "$work/quibbetizer" &&
    DEB_BUILD_OPTIONS="noddebs parallel=$jobs ${DEB_BUILD_OPTIONS-}" dpkg-buildpackage -us -uc) \
    >"$out/build-deb.log" 2>&1; then
    tail -n 40 "$out/build-deb.log" >&2
    fail "dpkg-buildpackage failed; the whole log is $out/build-deb.log"
fi
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=quibbetizer_${version}_$arch.deb
[ -f "$work/$deb" ] || fail "dpkg-buildpackage made no $deb"
for made in "$work"/quibbetizer_"$version"*; do
    mv "$made" "$out/"
done
echo "$out/$deb"
