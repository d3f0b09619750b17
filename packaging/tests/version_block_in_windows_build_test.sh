#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds windows_probe/ with MinGW and checks that the executable carries a resource
# section holding the maker's name in UTF-16, as the version block stores it.
# Usage: version_block_in_windows_build_test.sh CMAKE CMAKE_DIR VERSION MAKER WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
cmake=$1 cmake_dir=$2 version=$3 maker=$4 work=$5

for tool in i686-w64-mingw32-g++ i686-w64-mingw32-windres i686-w64-mingw32-objdump; do
    command -v "$tool" >/dev/null ||
        skip "$tool is not installed (Debian packages g++-mingw-w64-i686 binutils-mingw-w64-i686)"
done
fresh_dir "$work"
"$cmake" -S "$(dirname "$0")/windows_probe" -B "$work" -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_CXX_COMPILER=i686-w64-mingw32-g++ -DCMAKE_RC_COMPILER=i686-w64-mingw32-windres \
    -DQUIBBETIZER_CMAKE_DIR="$cmake_dir" -DQUIBBETIZER_VERSION="$version" \
    -DQUIBBETIZER_MAKER="$maker" >"$work/configure.log" ||
    fail "configuring failed: $(cat "$work/configure.log")"
"$cmake" --build "$work" >"$work/build.log" 2>&1 || fail "building failed: $(cat "$work/build.log")"
program="$work/Larkspin!.exe"
expect_file "$program"
i686-w64-mingw32-objdump -h "$program" | grep -q '\.rsrc' || fail "$program has no resources"

hex() { od -An -v -tx1 | tr -d ' \n'; }
needle=$(printf '%s' "$maker" | hex | sed 's/../&00/g')
hex <"$program" | grep -q "$needle" || fail "$program does not hold \"$maker\" in UTF-16"
echo "PASS: $program carries its version block"
