#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Every line of the README that builds the package and installs it, run as written in a copy of
# the tree, with sudo a stand-in that notes what it was asked:
#   a build that fails (a real dpkg-buildpackage on a tree whose configure step fails) ends the
#   line with a failure, in build-deb's own words, and apt is never asked;
#   a build that succeeds (dpkg-buildpackage a stand-in that makes the package) has apt install
#   the package by its full path, and nothing else.
# Usage: readme_install_line_test.sh SOURCE_DIR WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
source_dir=$1 work=$2
need_tools bash dpkg-buildpackage dpkg-parsechangelog dpkg-architecture dh cmake

fresh_dir "$work"
work=$(cd "$work" && pwd)
tree="$work/the tree" bin=$work/bin
mkdir -p "$bin"
"$source_dir/scripts/copy-source.sh" "$tree"
printf '#!/bin/sh\necho "$*" >>"%s/sudo-asked"\n' "$work" >"$bin/sudo"
chmod +x "$bin/sudo"
lines=$(sed -n '/^```sh$/,/^```$/p' "$tree/README.md" | grep 'packaging/build-deb\.sh.*apt install')
[ -n "$lines" ] || fail "the README has no line that builds the package and installs it"

# run_line LINE: LINE as a user's bash runs it in the tree; sets status, its output in out, err.
run_line() {
    rm -f "$work/sudo-asked"
    status=0
    (cd "$tree" && PATH="$bin:$PATH" bash -c "$1") >"$work/out" 2>"$work/err" || status=$?
}

while IFS= read -r line; do
    # A build that fails: the tree's configure step stops.
    cp "$tree/CMakeLists.txt" "$work/CMakeLists.txt.good"
    echo 'message(FATAL_ERROR "this build is meant to fail")' >>"$tree/CMakeLists.txt"
    run_line "$line"
    mv "$work/CMakeLists.txt.good" "$tree/CMakeLists.txt"
    [ "$status" != 0 ] || fail "$line: status 0 for a build that failed"
    [ ! -e "$work/sudo-asked" ] || fail "$line: apt was asked \"$(cat "$work/sudo-asked")\" after a failed build"
    grep -q '^build-deb: dpkg-buildpackage failed' "$work/err" ||
        fail "$line: build-deb did not say that the build failed: $(tail -n 5 "$work/err")"
    echo "ok: a failed build: status $status, build-deb says so, apt is not asked: $line"

    # A build that succeeds.
    version=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
    deb=quibbetizer_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb
    printf '#!/bin/sh\necho "building" && echo package >"../%s"\n' "$deb" >"$bin/dpkg-buildpackage"
    chmod +x "$bin/dpkg-buildpackage"
    run_line "$line"
    rm "$bin/dpkg-buildpackage"
    [ "$status" = 0 ] || fail "$line: status $status for a build that succeeded: $(cat "$work/err")"
    [ "$(cat "$work/sudo-asked")" = "apt install $tree/build-deb/$deb" ] ||
        fail "$line: apt was asked \"$(cat "$work/sudo-asked" 2>/dev/null)\", not to install $tree/build-deb/$deb"
    echo "ok: a good build: apt installs the package by its full path: $line"
done <<LINES
$lines
LINES
echo "PASS: the README's install lines install the package built, and nothing when the build fails"
