#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the test command (scripts/test.sh) and builds the Debian package on Debian 13 (trixie),
# from any Debian host, as root: in a trixie root made with mmdebstrap and kept as a cache,
# entered like the tests' throwaway root (a private mount, PID and network namespace, an overlay
# of the cached root with its changes in a scratch folder, fresh /proc, /tmp and /run, the
# host's /dev and /sys). The cached root gets what scripts/install-deps.sh lists before each run; the run
# itself leaves it as it was. The package (and its source package) lands in build-deb-trixie/ of
# the source tree, and its autopkgtest then runs in a Debian 13 testbed
# (packaging/tests/autopkgtest_test.sh with autopkgtest-virt-unshare).
#
# Usage: scripts/test-debian13.sh [--quick | --shell | -- COMMAND...]
#   (none)      scripts/test.sh (the normal build and suite, then the sanitizer build and suite),
#               then the package and its autopkgtest
#   --quick     the normal build and suite only (scripts/test.sh --no-sanitize), then the package
#               and its autopkgtest
#   --shell     an interactive shell there instead
#   -- COMMAND  COMMAND run by bash there instead, e.g.
#               -- 'cmake -S . -B build && cmake --build build -j8 && ctest --test-dir build -R NAME'
# Each runs in a copy of the source tree, /build/src.
# Environment: QUIBBETIZER_TRIXIE_CACHE, the cached root (default /var/cache/quibbetizer/trixie);
# QUIBBETIZER_DEBIAN_MIRROR, the mirror mmdebstrap uses (default: its own).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${QUIBBETIZER_TRIXIE_CACHE:-/var/cache/quibbetizer/trixie}
mode=full
command=
case ${1:-} in
--quick) mode=quick ;;
--shell) mode=shell ;;
--)
    mode=run
    shift
    command="$*"
    ;;
"") ;;
*) echo "usage: scripts/test-debian13.sh [--quick | --shell | -- COMMAND...]" >&2; exit 2 ;;
esac

say() { echo "test-debian13: $*"; }
[ "$(id -u)" -eq 0 ] || { echo "test-debian13: needs root (mmdebstrap, chroot, namespaces)" >&2; exit 1; }
"$root/scripts/install-deps.sh" test mmdebstrap

# The cached root, made once; a half-made one (interrupted) is made again.
if [ ! -e "$cache/.quibbetizer-complete" ]; then
    say "making the trixie root in $cache (once; later runs reuse it)"
    rm -rf "$cache"
    mkdir -p "$(dirname "$cache")"
    # shellcheck disable=SC2086 # the mirror is one word or none
    mmdebstrap --variant=apt --include=ca-certificates,git trixie "$cache" ${QUIBBETIZER_DEBIAN_MIRROR:-}
    touch "$cache/.quibbetizer-complete"
fi

scratch=$(mktemp -d /var/tmp/quibbetizer-trixie-XXXXXX)
cleanup() {
    # the namespace took its mounts with it; only the scratch folder is left
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
# The copy goes straight into the run's upper layer: part of its /, so the tests' own throwaway
# roots (overlays of that /) hold it too.
src=$scratch/upper/build/src
mkdir -p "$scratch/work" "$scratch/root" "$src"
"$root/scripts/copy-source.sh" "$src"

# enter ROOT SRC COMMAND...: runs COMMAND as root chrooted into ROOT in a private mount and PID
# namespace, with fresh /proc, /tmp and /run, the host's /dev and /sys, the host's resolver
# configuration, and SRC (unless empty) at /build/src.
enter() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare --mount --pid --fork --kill-child sh -eu -c '
        root=$1 src=$2
        shift 2
        mount --make-rprivate /
        mount -t proc proc "$root/proc"
        mount --rbind /dev "$root/dev"
        mount --rbind /sys "$root/sys"
        mount -t tmpfs -o mode=1777 tmp "$root/tmp"
        mount -t tmpfs -o mode=0755 run "$root/run"
        mkdir -p "$root/run/lock" "$root/run/user"
        if [ -n "$src" ]; then
            mkdir -p "$root/build/src"
            mount --bind "$src" "$root/build/src"
        fi
        [ ! -e /etc/resolv.conf ] || cp -L /etc/resolv.conf "$root/etc/resolv.conf"
        exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM="${TERM:-dumb}" \
            LANG=C.UTF-8 "$@"
    ' sh "$@"
}

# The cached root with what the list names today (nothing to do when it has it all).
say "bringing the trixie root up to scripts/install-deps.sh"
enter "$cache" "$src" /build/src/scripts/install-deps.sh

inner='set -eu; cd /build/src;'
case $mode in
shell) inner="$inner exec bash -i" ;;
run) inner="$inner $command" ;;
full) inner="$inner scripts/test.sh; packaging/build-deb.sh /build/deb; cp /build/deb/*.deb /build/deb/*.dsc /build/deb/*.tar.* /out/" ;;
quick) inner="$inner scripts/test.sh --no-sanitize; packaging/build-deb.sh /build/deb; cp /build/deb/*.deb /build/deb/*.dsc /build/deb/*.tar.* /out/" ;;
esac

mkdir -p "$root/build-deb-trixie"
started=$SECONDS
# The run has a network of its own, with only a loopback: everything it needs is installed by
# now, and the X servers and session managers it starts name sockets in the abstract namespace,
# which a shared network would share with whatever the host runs beside it.
# shellcheck disable=SC2016 # expanded by the inner shell
unshare --mount --net sh -eu -c '
    scratch=$1 cache=$2 out=$3
    shift 3
    ip link set lo up 2>/dev/null || :
    mount --make-rprivate /
    mount -t overlay quibbetizer-trixie \
        -o "lowerdir=$cache,upperdir=$scratch/upper,workdir=$scratch/work" "$scratch/root"
    mkdir -p "$scratch/root/out"
    mount --bind "$out" "$scratch/root/out"
    exec "$@"
' sh "$scratch" "$cache" "$root/build-deb-trixie" \
    bash -c "$(declare -f enter); enter \"\$@\"" sh "$scratch/root" "" bash -c "$inner"
case $mode in
full | quick)
    say "done in $((SECONDS - started)) s; the package is in build-deb-trixie/"
    # Its autopkgtest in a real Debian 13 testbed, the groups that need no container or machine,
    # started from here: inside the root above, a chroot, the kernel makes no user namespace.
    started=$SECONDS
    status=0
    QUIBBETIZER_TESTBED_RELEASE=trixie sh "$root/packaging/tests/autopkgtest_test.sh" \
        "$root/build-deb-trixie" "$scratch/autopkgtest" unshare quibbetizer-show real-desktops ||
        status=$?
    case $status in
    0) say "the Debian 13 testbed passed in $((SECONDS - started)) s" ;;
    77) say "no Debian 13 testbed on this machine (above, why)" ;;
    *) exit "$status" ;;
    esac
    ;;
esac
