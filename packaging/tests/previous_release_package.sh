#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the package of the previous release, for the upgrade tests: the version of the second
# entry of debian/changelog, from the source that git marks with its tag debian/VERSION, with
# that release's own packaging/build-deb.sh (without its tests). Skipped where the tree is not
# a git checkout that holds the tag.
# Usage: previous_release_package.sh SOURCE_DIR OUT_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
source_dir=$1 out=$2
need_tools git dpkg-parsechangelog dpkg-buildpackage

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" --offset 1 --count 1 -S Version)
[ -n "$version" ] || skip "debian/changelog names no earlier release"
tag=debian/$version
git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    skip "the source tree is not a git checkout: no tag $tag to build the previous release from"
git -C "$source_dir" rev-parse -q --verify "refs/tags/$tag^{commit}" >/dev/null ||
    skip "this checkout lacks the tag $tag of the previous release (git fetch --tags)"
fresh_dir "$out"
out=$(cd "$out" && pwd)
# Outside any git checkout, so that its build-deb.sh copies the whole tree.
tree=$(mktemp -d "${TMPDIR:-/tmp}/quibbetizer-previous-XXXXXX")
at_end 'rm -rf "$tree"'
git -C "$source_dir" archive "$tag" | tar -C "$tree" -xf -
DEB_BUILD_OPTIONS=nocheck sh "$tree/packaging/build-deb.sh" "$out/package" >"$out/build.log" 2>&1 ||
    fail "the previous release's build-deb.sh failed: $(tail -n 30 "$out/build.log")"
deb=$(one_package "$out/package")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb is not version $version"
echo "PASS: the previous release, $version ($(git -C "$source_dir" rev-parse --short "$tag^{commit}")), is $deb"
