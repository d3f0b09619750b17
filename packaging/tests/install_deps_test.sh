#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/install-deps.sh asks apt only for the packages that are really absent (a package in
# the middle of its triggers or configuration is there), and waits for another program's
# package lock, saying so once, up to its bound. With stand-ins for dpkg-query, apt-get and
# sudo; then, as root in a throwaway root, with the real apt-get while a lock is held.
# Usage: install_deps_test.sh INSTALL_DEPS WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
install_deps=$1 work=$2

command -v bash >/dev/null || skip "bash is not installed"
fresh_dir "$work"
work=$(cd "$work" && pwd)
stubs="$work/stubs"
mkdir -p "$stubs"

# dpkg-query -W -f=FORMAT PACKAGE: the status given in $work/statuses ("PACKAGE STATUS", STATUS
# "unknown" for a package dpkg has never heard of), "ii " for the others; as ${db:Status-Abbrev}
# or as the words of ${Status}.
cat >"$stubs/dpkg-query" <<'EOF'
#!/bin/sh
for package; do :; done
status=$(sed -n "s/^$package //p" "$STUB_WORK/statuses")
case $status in
unknown) echo "dpkg-query: no packages found matching $package" >&2; exit 1 ;;
'') status='ii ' ;;
esac
case $* in
*'${db:Status-Abbrev}'*) printf '%s' "$status" ;;
*)
    case $status in
    ii*) printf 'install ok installed' ;;
    it*) printf 'install ok triggers-pending' ;;
    iW*) printf 'install ok triggers-awaited' ;;
    iF*) printf 'install ok half-configured' ;;
    iU*) printf 'install ok unpacked' ;;
    iH*) printf 'install reinstreq half-installed' ;;
    hi*) printf 'hold ok installed' ;;
    rc*) printf 'deinstall ok config-files' ;;
    un*) printf 'unknown ok not-installed' ;;
    pn*) printf 'purge ok not-installed' ;;
    esac
    ;;
esac
EOF
# apt-get ARG...: noted; fails on a held lock while $work/locked_tries is above zero, after
# STUB_APT_DELAY seconds.
cat >"$stubs/apt-get" <<'EOF'
#!/bin/sh
echo "$*" >>"$STUB_WORK/apt-calls"
sleep "${STUB_APT_DELAY:-0}"
tries=$(cat "$STUB_WORK/locked_tries")
if [ "$tries" -gt 0 ]; then
    echo $((tries - 1)) >"$STUB_WORK/locked_tries"
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
    echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
    exit 100
fi
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$stubs/sudo"
chmod +x "$stubs/"*

# run LOCKED_TRIES LOCK_WAIT [APT_DELAY]: install-deps.sh with the stand-ins; its output in
# $work/out.
run() {
    echo "$1" >"$work/locked_tries"
    : >"$work/apt-calls"
    status=0
    PATH="$stubs:$PATH" STUB_WORK="$work" QUIBBETIZER_APT_LOCK_WAIT=$2 STUB_APT_DELAY=${3:-0} \
        timeout 120 bash "$install_deps" >"$work/out" 2>&1 || status=$?
}

# --- which packages are missing -----------------------------------------------------------
# db:Status-Abbrev: wanted, state (n not installed, c config files, U unpacked, F half-configured,
# W triggers awaited, t triggers pending, H half installed, i installed), error flag.
cat >"$work/statuses" <<'EOF'
cmake it 
qt6-base-dev iW 
sqlite3 iF 
xvfb iU 
openbox iHR
sway hi 
build-essential rc 
dash un 
valgrind unknown
shellcheck pn 
EOF
run 0 60
[ "$status" = 0 ] || fail "install-deps failed ($status): $(cat "$work/out")"
expected="update
install -y --no-install-recommends build-essential dash shellcheck valgrind"
[ "$(sed 's/^-o DPkg::Lock::Timeout=[0-9]* //' "$work/apt-calls")" = "$expected" ] ||
    fail "apt-get was asked for: $(cat "$work/apt-calls"), not: $expected"
grep -q 'waiting' "$work/out" && fail "it said it waits with no lock held: $(cat "$work/out")"
echo "ok: only the packages not installed, removed or unknown are installed"

grep -v ' [rpu][nc] *$\| unknown$' "$work/statuses" >"$work/present" && mv "$work/present" "$work/statuses"
run 0 60
[ "$status" = 0 ] && [ ! -s "$work/apt-calls" ] ||
    fail "with every package there, apt-get was called: $(cat "$work/apt-calls")"
echo "ok: packages half configured or awaiting triggers are there"

# --- another program holds the lock -------------------------------------------------------
echo "dash un " >"$work/statuses"
waiting="install-deps: another program (process 4242 (unattended-upgr)) is installing packages; waiting for it to finish, at most 60 seconds"
run 2 60
[ "$status" = 0 ] || fail "install-deps failed ($status) after the lock was freed: $(cat "$work/out")"
[ "$(grep -cxF "$waiting" "$work/out")" = 1 ] || fail "no single line saying it waits: $(cat "$work/out")"
[ "$(grep -c '^-o DPkg::Lock::Timeout=[0-9]* update$' "$work/apt-calls")" = 3 ] ||
    fail "apt-get update was not tried again until the lock was free: $(cat "$work/apt-calls")"
grep -q ' install .* dash$' "$work/apt-calls" || fail "dash was not installed: $(cat "$work/apt-calls")"
! grep -q 'Could not get lock' "$work/out" || fail "the held lock's errors were shown: $(cat "$work/out")"
echo "ok: waits for the lock, saying so once, then installs"

run 1000 3
[ "$status" = 100 ] || fail "install-deps did not give up on a lock held for good (status $status): $(cat "$work/out")"
grep -qxF "install-deps: the package lock was still held after 3 seconds" "$work/out" ||
    fail "it did not say why it gave up: $(cat "$work/out")"
grep -q 'E: Could not get lock' "$work/out" || fail "apt's own error was not shown: $(cat "$work/out")"
echo "ok: gives up after its bound and says why"

# A first try that outlasts the bound by itself (a slow machine) still says what it waited for.
run 1000 1 2
[ "$status" = 100 ] && grep -q '^install-deps: another program .* at most 1 seconds$' "$work/out" ||
    fail "a lock met once, past the bound, was not named (status $status): $(cat "$work/out")"
echo "ok: names the lock even when the first try outlasts the bound"

# --- the real apt-get ----------------------------------------------------------------------
if [ "$(id -u)" != 0 ] || [ "${QUIBBETIZER_THROWAWAY_ROOT-}" != 1 ]; then
    echo "PASS (the real apt-get is tried only as root, in a throwaway root)"
    exit 0
fi
command -v python3 >/dev/null || skip "python3 is not installed, to hold apt's lock"
# apt takes its locks with fcntl, which flock(1) does not see.
python3 -c '
import fcntl, sys, time
lock = open(sys.argv[1], "w")
fcntl.lockf(lock, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(120)' /var/lib/apt/lists/lock "$work/held" &
holder=$!
at_end 'kill "$holder" 2>/dev/null || :'
wait_for 30 test -e "$work/held" || fail "the lock could not be taken"
echo "dash un " >"$work/statuses"
rm "$stubs/apt-get"
status=0
PATH="$stubs:$PATH" STUB_WORK="$work" QUIBBETIZER_APT_LOCK_WAIT=3 \
    timeout 60 bash "$install_deps" >"$work/out" 2>&1 || status=$?
[ "$status" != 124 ] || fail "install-deps did not give up on the real apt's held lock"
[ "$status" != 0 ] || fail "install-deps went on while apt's lock was held: $(cat "$work/out")"
grep -qx "install-deps: another program (process $holder (python3)) is installing packages; waiting for it to finish, at most 3 seconds" "$work/out" ||
    fail "no line saying it waits for the real apt's lock: $(cat "$work/out")"
echo "PASS: including the real apt-get's held lock"
