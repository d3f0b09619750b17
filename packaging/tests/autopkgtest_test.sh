#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The package's autopkgtest (debian/tests/control), run by Debian's own runner on the source
# package and the package that deb_package_test built: the source package declares the test
# suite, and no test fails. Prints autopkgtest's summary.
#   null     as root in a throwaway root: its null testbed is that copy of this machine, where
#            it installs the package and the tests' Depends.
#   unshare  in a real testbed, autopkgtest-virt-unshare's: a bare Debian root (essential
#            packages and apt, as mmdebstrap's apt variant makes it) of this machine's release
#            or QUIBBETIZER_TESTBED_RELEASE's, which the package must be built for; there the
#            package and each group's Depends are all the tests have, and the first process
#            reaps nothing. The root is made once and kept as a tarball in
#            QUIBBETIZER_TESTBED_CACHE (default /var/cache/quibbetizer), testbed-RELEASE.tar.
# The GROUPs given are run, and each must pass; with none, every group runs, and those that need
# a testbed this one is not (a container, a machine) are skipped with autopkgtest's reason.
# Usage: autopkgtest_test.sh PACKAGE_DIR WORK_DIR [null | unshare] [GROUP...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
packages=$1 work=$2
shift 2
backend=${1:-null}
[ $# -eq 0 ] || shift
named=$*
names=
for group in $named; do names="$names --test-name=$group"; done

# cannot REASON: this machine cannot give the testbed. A skip, but on CI's machine (CI=true: a
# root Debian, which can) a failure, lest the one real testbed the suite has go unseen.
cannot() {
    [ "${CI-}" != true ] || fail "$* (on CI's machine the testbed must run)"
    skip "$*"
}

need_tools autopkgtest apt-get
deb=$(one_package "$packages")
dsc=$(dirname "$deb")/$(basename "$deb" | sed 's/_[^_]*\.deb$/.dsc/')
expect_file "$dsc"
grep -qx 'Testsuite: autopkgtest' "$dsc" || fail "$dsc declares no autopkgtest"
case $backend in
null)
    [ "$(id -u)" = 0 ] || skip "the testbed installs the package: it needs root, in a throwaway root"
    ;;
unshare)
    for tool in autopkgtest-virt-unshare mmdebstrap unshare newuidmap newgidmap; do
        command -v "$tool" >/dev/null 2>&1 ||
            cannot "$tool is not installed (Debian packages autopkgtest, mmdebstrap, util-linux, uidmap)"
    done
    # The kernel gives no user namespace to a process in a chroot (scripts/test-debian13.sh's
    # root is one), nor where they are turned off.
    unshare --user --map-root-user true 2>/dev/null ||
        cannot "no user namespace can be made here (in a chroot, or turned off), so no unshare testbed"
    [ "$(id -u)" = 0 ] || grep -q "^$(id -un):" /etc/subuid 2>/dev/null ||
        cannot "$(id -un) has no range of ids in /etc/subuid for the testbed's users"
    release=${QUIBBETIZER_TESTBED_RELEASE:-$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release 2>/dev/null | tr -d '"')}
    [ -n "$release" ] || cannot "/etc/os-release names no release for the testbed"
    ;;
*) fail "no such backend: $backend (null or unshare)" ;;
esac
fresh_dir "$work"
work=$(cd "$work" && pwd)

status=0
case $backend in
null)
    # The copy's first process reaps what the tests leave to it (a killed tool's zombie): a
    # shell that waits for autopkgtest does, autopkgtest itself would not. Its network is its
    # own, as a testbed's is: the desktops it starts name sockets in the abstract namespace by
    # their pids, which repeat from one PID namespace to the next.
    # shellcheck disable=SC2016,SC2086 # expanded by the inner shell; one option a word
    sh "$here/throwaway_root.sh" --own-network --keep "$(dirname "$deb")" --keep "$work" \
        sh -c 'autopkgtest "$@"; exit "$?"' sh $names --output-dir "$work/out" "$deb" "$dsc" -- null \
        >"$work/autopkgtest.log" 2>&1 || status=$?
    ;;
unshare)
    cache=${QUIBBETIZER_TESTBED_CACHE:-/var/cache/quibbetizer}
    tarball=$cache/testbed-$release.tar
    mkdir -p "$cache" 2>/dev/null ||
        cannot "cannot make $cache for the testbed (QUIBBETIZER_TESTBED_CACHE names another folder)"
    # Made once, whole or not at all; the archive moves on, so each run upgrades the copy (-U).
    if [ ! -s "$tarball" ]; then
        echo "making the $release testbed, $tarball (once; later runs reuse it)"
        rm -rf "$tarball.part"
        # shellcheck disable=SC2086 # the mirror is one word or none
        mmdebstrap --variant=apt --format=tar "$release" "$tarball.part" ${QUIBBETIZER_DEBIAN_MIRROR:-} \
            >"$work/mmdebstrap.log" 2>&1 || fail "mmdebstrap: $(tail -n 20 "$work/mmdebstrap.log")"
        mv "$tarball.part" "$tarball"
    fi
    # The unpacked testbed, its files owned by those ids below, in a folder whose path holds no
    # space (autopkgtest passes it on in a list split at spaces).
    unpacked=$(mktemp -d /tmp/quibbetizer-testbed-XXXXXX)
    at_end "rm -rf '$(quoted "$unpacked")'"
    # shellcheck disable=SC2086 # one option a word
    set -- -U $names --output-dir "$work/out" "$deb" "$dsc" -- \
        unshare --release "$release" --tarball "$tarball"
    if [ "$(id -u)" = 0 ]; then
        # Root lends the testbed's users a range of ids in a mount namespace of its own, so
        # /etc/subuid stays as it was.
        printf 'root:1000000:65536\n' >"$work/subids"
        # shellcheck disable=SC2016 # expanded by the inner shell
        set -- unshare --mount sh -c '
            mount --bind "$1" /etc/subuid
            mount --bind "$1" /etc/subgid
            shift
            exec autopkgtest "$@"
        ' sh "$work/subids" "$@"
    else
        set -- autopkgtest "$@"
    fi
    TMPDIR=$unpacked "$@" >"$work/autopkgtest.log" 2>&1 || status=$?
    ;;
esac
summary="$work/out/summary"
[ -s "$summary" ] ||
    fail "autopkgtest (status $status) wrote no summary: $(tail -n 40 "$work/autopkgtest.log")"
echo "autopkgtest ($backend), status $status:"
cat "$summary"
# 0: all passed; 2: some skipped. Any other status is a failure or a broken testbed.
# The root groups need an isolated testbed, which Debian 13's null runner no longer claims to
# be, nor is unshare's: there autopkgtest skips them (deb_install_test and
# user_manager_timer_test run the same checks in the suite all the same).
case $status in
0 | 2) ;;
*) fail "autopkgtest failed (status $status): $(grep -B 30 -E ' (FAIL|ERROR)' "$work/autopkgtest.log" | tail -n 60)
the failed tests' own words: $(grep -h -E '^FAIL|failed \(status' "$work/out/"*-stderr 2>/dev/null)" ;;
esac
if grep -qv -E '^[^ ]+ +(PASS|SKIP)' "$summary"; then fail "a test neither passed nor was skipped"; fi
groups=${named:-launchers quibbetizer-show real-desktops user-manager}
for group in $groups; do
    grep -q "^$group " "$summary" || fail "the group $group did not run"
done
# The groups named are those this testbed can run: skipped, they would test nothing.
for group in $named; do
    grep -q "^$group  *PASS" "$summary" || fail "the group $group did not pass in the $backend testbed"
done
echo "PASS: $(grep -c ' PASS' "$summary" || true) groups passed, $(grep -c ' SKIP' "$summary" || true) skipped"
