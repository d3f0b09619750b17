#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Each command installs what its purpose needs: scripts/run.sh what building and running need
# (Debian's build-essential, the Build-Depends and the Recommends of debian/control), and
# scripts/test.sh that and the test kit. Each is started on a stand-in machine where no package
# is installed, up to its build; what it asks apt for is then simulated with the real apt-get
# against an empty dpkg status of the test's own (apt's own state and cache stay untouched),
# compared with what the build needs as apt reads debian/control, and its figures printed.
# Usage: install_purposes_test.sh SOURCE_DIR WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
source=$1 work=$2

need_tools bash apt-get apt-cache awk
fresh_dir "$work"
work=$(cd "$work" && pwd)
real_apt_get=$(command -v apt-get)
real_apt_cache=$(command -v apt-cache)

# A copy of the scripts and debian/control: the commands run up to their build and stop there.
tree="$work/tree"
mkdir -p "$tree/scripts" "$tree/packaging" "$tree/debian" "$work/stubs" "$work/home"
cp "$source/scripts/run.sh" "$source/scripts/test.sh" "$source/scripts/install-deps.sh" "$tree/scripts/"
cp "$source/packaging/data_folder.sh" "$tree/packaging/"
cp "$source/debian/control" "$tree/debian/"
# dpkg-query: nothing is installed; apt-get: notes what it is asked; cmake: the build, where
# the command is stopped.
cat >"$work/stubs/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
EOF
cat >"$work/stubs/apt-get" <<'EOF'
#!/bin/sh
echo "$*" >>"$STUB_CALLS"
EOF
printf '#!/bin/sh\nexit 42\n' >"$work/stubs/cmake"
printf '#!/bin/sh\nexec "$@"\n' >"$work/stubs/sudo"
chmod +x "$work/stubs/"*

# asked COMMAND: the packages COMMAND (run or test) asks apt to install, one a line.
asked() {
    : >"$work/calls-$1"
    status=0
    PATH="$work/stubs:$PATH" STUB_CALLS="$work/calls-$1" HOME="$work/home" XDG_DATA_HOME='' \
        bash "$tree/scripts/$1.sh" >"$work/out-$1" 2>&1 || status=$?
    [ "$status" = 42 ] || fail "scripts/$1.sh did not reach its build (status $status): $(cat "$work/out-$1")"
    sed -n 's/^\(-o [^ ]* \)*install -y --no-install-recommends //p' "$work/calls-$1" |
        tr ' ' '\n' | grep -v '^$' | LC_ALL=C sort -u >"$work/asked-$1"
    [ -s "$work/asked-$1" ] || fail "scripts/$1.sh asked apt for nothing: $(cat "$work/calls-$1")"
}
asked run
asked test

# The real apt-get and apt-cache, on an empty dpkg status and with a state and a cache of their
# own, so that the machine's are neither read for what is installed nor written.
mkdir -p "$work/apt/cache" "$work/apt/state"
: >"$work/apt/status"
# on_empty_system TOOL ARG...: TOOL (apt-get or apt-cache) with those options.
on_empty_system() {
    tool=$1
    shift
    "$tool" -o "Dir::State::status=$work/apt/status" \
        -o "Dir::State::extended_states=$work/apt/state/extended_states" \
        -o "Dir::Cache=$work/apt/cache" -o Debug::NoLocking=true -o APT::Install-Recommends=false "$@"
}
# simulate ACTION ARG...: "PACKAGE" a line for what apt-get ACTION would install.
simulate() {
    action=$1
    shift
    on_empty_system "$real_apt_get" -s -q "$action" "$@" >"$work/simulated" 2>&1 ||
        skip "apt cannot simulate it here (no package lists? run apt-get update): $(tail -n 3 "$work/simulated")"
    sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$work/simulated" | LC_ALL=C sort -u
}
# figures FILE: "N packages, S MB", S the installed size of the packages named in FILE.
figures() {
    # shellcheck disable=SC2046 # one name a word
    kib=$(on_empty_system "$real_apt_cache" show --no-all-versions $(cat "$1") 2>/dev/null |
        awk '/^Installed-Size:/ { sum += $2 } END { printf "%d", sum }')
    echo "$(wc -l <"$1") packages, $((kib * 1024 / 1000000)) MB"
}

# shellcheck disable=SC2046 # one name a word
simulate install $(cat "$work/asked-run") >"$work/installs-run"
# shellcheck disable=SC2046
simulate install $(cat "$work/asked-test") >"$work/installs-test"

# What building needs, by apt's own reading of the Build-Depends, and what the package
# recommends, are all there for run.sh.
build_depends=$(awk '/^Build-Depends:/ { sub(/^[^:]*:/, ""); keep = 1; print; next }
    keep && /^[ \t]/ { print; next } { keep = 0 }' "$source/debian/control" | tr '\n' ' ')
[ -n "$build_depends" ] || fail "debian/control has no Build-Depends"
simulate satisfy "build-essential, $build_depends" >"$work/installs-build"
lacking=$(LC_ALL=C comm -23 "$work/installs-build" "$work/installs-run")
[ -z "$lacking" ] || fail "scripts/run.sh leaves out what the package build needs: $lacking"
for recommended in $(sed -n 's/^Recommends: //p' "$source/debian/control" | tr ',' ' '); do
    grep -qxF "$recommended" "$work/asked-run" || fail "scripts/run.sh leaves out $recommended, which the package recommends"
done
echo "ok: scripts/run.sh installs what the package build needs and what the package recommends"

# The test kit is for the tests alone.
lacking=$(LC_ALL=C comm -23 "$work/asked-run" "$work/asked-test")
[ -z "$lacking" ] || fail "scripts/test.sh leaves out what scripts/run.sh installs: $lacking"
for tool in devscripts lintian xvfb gnome-shell cinnamon plasma-workspace lxqt-session xfdesktop4 \
    sway g++-mingw-w64-i686 valgrind piuparts; do
    grep -qxF "$tool" "$work/installs-test" || fail "scripts/test.sh does not install $tool"
    if grep -qxF "$tool" "$work/installs-run"; then
        fail "scripts/run.sh installs $tool, which only the tests need"
    fi
done
echo "ok: only scripts/test.sh installs the test kit (desktops, MinGW, valgrind, lintian, devscripts, piuparts)"

echo "On an empty Debian $(cut -d. -f1 /etc/debian_version 2>/dev/null || echo ?) system, simulated:"
echo "  scripts/run.sh:  $(figures "$work/installs-run")"
echo "  scripts/test.sh: $(figures "$work/installs-test")"
echo "PASS"
