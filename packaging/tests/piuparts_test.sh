#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The package as Debian's piuparts checks it, in a clean chroot of this machine's release that
# piuparts makes with debootstrap from the archive this machine installs from:
#   installed, removed (its configuration kept), installed again over that, and purged: nothing
#   left behind, changed or removed outside what the package owned, no process left running,
#   no broken symlink;
#   given the previous release's package, installed at that version with apt (from a flat
#   repository of the test's, bind-mounted into the chroot), upgraded to this one, and purged,
#   with the same checks: a second run of piuparts, since its remove step would turn the upgrade
#   into an install over a removed package. Without it (a tree without the release's tag) only
#   the first is checked, and the test says so in a "note:" line.
# piuparts runs as root in a throwaway root (throwaway_root.sh), so what it mounts and starts
# ends with it; its chroots go in a folder of the test's that goes too. The chroot's base, made
# once with debootstrap, is kept in /var/cache/quibbetizer/piuparts/ (QUIBBETIZER_PIUPARTS_CACHE)
# for the next runs, which bring it up to date with apt; one that cannot be read is made again.
# QUIBBETIZER_DEBIAN_MIRROR (a URL) names another mirror. Skipped without root, piuparts or
# debootstrap, or when the archive cannot be reached (as in scripts/test-debian13.sh's run,
# whose network is a loopback only).
# Usage: piuparts_test.sh PACKAGE_DIR PREVIOUS_PACKAGE_DIR WORK_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
packages=$1 previous_dir=$2 work=$3

[ "$(id -u)" = 0 ] || skip "piuparts needs root"
need_tools piuparts debootstrap dpkg-scanpackages apt-get gzip
deb=$(one_package "$packages")
version=$(dpkg-deb -f "$deb" Version)
previous=
set -- "$previous_dir"/quibbetizer_*.deb
[ ! -f "$1" ] || previous=$(one_package "$previous_dir")
if [ -n "$previous" ]; then
    previous_version=$(dpkg-deb -f "$previous" Version)
    dpkg --compare-versions "$previous_version" lt "$version" ||
        fail "the previous release's package, $previous_version, is not older than $version"
fi
fresh_dir "$work"

# This machine's release, from the archive it installs from: the mirror of its codename's
# Packages index (apt-get indextargets), unless named.
release=$(. /etc/os-release && echo "${VERSION_CODENAME-}")
[ -n "$release" ] || skip "/etc/os-release names no release"
arch=$(dpkg --print-architecture)
# shellcheck disable=SC2016 # apt's own fields
mirror=${QUIBBETIZER_DEBIAN_MIRROR:-$(apt-get indextargets --format '$(SITE) $(RELEASE)' \
    'Identifier: Packages' 2>/dev/null | awk -v release="$release" '$2 == release { print $1; exit }')}
[ -n "$mirror" ] || skip "apt knows no archive of $release here (set QUIBBETIZER_DEBIAN_MIRROR)"
# debootstrap would fail only after a while; this says at once that the archive is out of reach.
[ -x /usr/lib/apt/apt-helper ] || skip "apt has no apt-helper here to reach the archive with"
timeout 60 /usr/lib/apt/apt-helper -o APT::Sandbox::User=root download-file \
    "$mirror/dists/$release/Release" "$work/Release" >"$work/probe.log" 2>&1 ||
    skip "the archive $mirror cannot be reached from here, so piuparts cannot make its chroot: $(tail -n 1 "$work/probe.log")"

cache=${QUIBBETIZER_PIUPARTS_CACHE:-/var/cache/quibbetizer/piuparts}
base=$cache/$release-$arch.tar.gz
mkdir -p "$cache"
# What a run killed while it copied the base left behind.
find "$cache" -maxdepth 1 -name '.partial-*' -mmin +60 -delete
if [ -e "$base" ] && ! gzip -t "$base" 2>/dev/null; then
    echo "note: the cached base $base cannot be read; making it again"
    rm -f "$base"
fi

# piuparts takes the paths in sources.list lines and bind mounts, so they hold no spaces; not
# the work folder's (under /tmp, a path with spaces), then, nor a tmpfs (the chroots are large).
tmp=$(mktemp -d /var/tmp/quibbetizer-piuparts-XXXXXX)
at_end "rm -rf '$(quoted "$tmp")'"
chmod 755 "$tmp"
mkdir "$tmp/new" "$tmp/chroots"
cp "$deb" "$tmp/new/"
if [ -n "$previous" ]; then
    # A flat repository that apt in the chroot reads through a bind mount at the same path.
    mkdir "$tmp/repo"
    cp "$previous" "$tmp/repo/"
    (cd "$tmp/repo" && dpkg-scanpackages --multiversion . >Packages 2>"$work/scanpackages.log") ||
        fail "dpkg-scanpackages failed"
    chmod -R a+rX "$tmp/repo"
fi

# piuparts_run NAME OPTION...: piuparts with OPTIONs on the package, in a chroot from the cached
# base (made and cached first when there is none), its log in WORK_DIR/NAME.log; fails with
# what went wrong unless every check passed.
piuparts_run() {
    name=$1 log=$work/$1.log
    shift
    if [ -e "$base" ]; then from=--basetgz="$base"; else from=--save="$tmp/base.tar.gz"; fi
    started=$(date +%s)
    status=0
    sh "$here/throwaway_root.sh" --keep "$tmp" piuparts --distribution="$release" \
        --mirror="$mirror main" --merged-usr --tmpdir="$tmp/chroots" "$from" "$@" \
        "$tmp/new/${deb##*/}" >"$log" 2>&1 || status=$?
    took=$(($(date +%s) - started))
    # Kept even when a check of the package failed: the base was saved before the tests, and
    # piuparts saves it whole or not at all.
    if [ -s "$tmp/base.tar.gz" ] && gzip -t "$tmp/base.tar.gz" 2>/dev/null; then
        partial=$(mktemp "$cache/.partial-XXXXXX")
        at_end "rm -f '$(quoted "$partial")'"
        cp "$tmp/base.tar.gz" "$partial"
        chmod 644 "$partial"
        mv "$partial" "$base"
        rm "$tmp/base.tar.gz"
        echo "note: saved the chroot's base in $base for later runs"
    fi
    [ "$status" != 77 ] || skip "$(tail -n 1 "$log")"
    verdicts=$(grep -E '(PASS|FAIL|SKIP): ' "$log" | sed 's/^[0-9]*m[0-9.]*s [A-Z]*: //') || :
    # What went wrong: piuparts' errors, each with the indented lines below it (a command's
    # output, the files left behind).
    [ "$status" = 0 ] || fail "piuparts failed (status $status, after $took s): $verdicts
$(awk '/ (ERROR|FAIL): / { shown = 1; print; next }
        shown && /^[ \t]/ { if (!/\(Reading database/) print; next } { shown = 0 }' "$log" |
        head -n 100)
(the whole log: $log)"
    printf 'piuparts, %s (%s, %s s):\n%s\n' "$name" "$release" "$took" "$verdicts"
}
# logged NAME LINE: piuparts' log NAME.log holds LINE.
logged() {
    grep -qF -- "$2" "$work/$1.log" || fail "piuparts did not say: $2 (the whole log: $work/$1.log)"
}

# Installed, removed (its configuration kept), installed again over that, and purged.
piuparts_run install --install-remove-install --no-upgrade-test
logged install "Reinstalling after remove"
logged install "PASS: Installation and purging test."
echo "ok: piuparts installed, removed, installed again and purged $version"

if [ -z "$previous" ]; then
    echo "note: the upgrade was not checked: no package of the previous release in $previous_dir (its fixture was skipped: a tree without the release's tag)"
    echo "PASS: piuparts installed, removed and purged $version"
    exit 0
fi
# The previous release installed with apt, then this package over it, and purged.
piuparts_run upgrade --no-install-purge-test \
    --extra-repo="deb [trusted=yes] file://$tmp/repo ./" --bindmount="$tmp/repo"
logged upgrade "PASS: Installation, upgrade and purging tests."
logged upgrade "Unpacking quibbetizer ($previous_version) ..."
logged upgrade "Unpacking quibbetizer ($version) over ($previous_version)"
echo "PASS: piuparts installed, removed and purged $version, and upgraded $previous_version to it"
