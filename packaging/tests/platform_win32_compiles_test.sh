#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles the Windows branch of platform/ with the MinGW cross compiler, warnings as errors.
# Usage: platform_win32_compiles_test.sh PLATFORM_DIR WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
platform=$1 work=$2

compiler=i686-w64-mingw32-g++
command -v "$compiler" >/dev/null || skip "$compiler is not installed (Debian package g++-mingw-w64-i686)"
fresh_dir "$work"
compiled=0
for source in "$platform"/*_win32.cpp; do
    [ -e "$source" ] || continue
    object="$work/$(basename "$source" .cpp).o"
    "$compiler" -std=c++17 -Wall -Wextra -Werror -I"$platform" -c "$source" -o "$object" ||
        fail "$source does not compile for Windows"
    echo "ok: $source"
    compiled=$((compiled + 1))
done
[ "$compiled" -ge 2 ] || fail "expected the Windows sources in $platform, found $compiled"
echo "PASS: $compiled Windows sources"
