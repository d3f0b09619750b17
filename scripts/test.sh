#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: once in a normal build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer (not with --no-sanitize).
set -euo pipefail
sanitize=1
[ "${1:-}" != --no-sanitize ] || sanitize=0
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh test

jobs=$(nproc)
# The real desktops and sessions the suite starts are many processes each: beyond eight tests at
# once, a large machine starves them of their waits as a small one does not.
test_jobs=$jobs
[ "$test_jobs" -le 8 ] || test_jobs=8
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
# The sanitizers split their options at spaces, commas and colons; a path in quotes stays whole.
case $root in
*"'"*) supp="\"$root/scripts/lsan.supp\"" ;;
*) supp="'$root/scripts/lsan.supp'" ;;
esac
export LSAN_OPTIONS=suppressions=$supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIBBETIZER_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$test_jobs" --timeout 600
[ "$sanitize" = 1 ] || exit 0

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUIBBETIZER_SANITIZE=ON -DQUIBBETIZER_WERROR=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$test_jobs" --timeout 900
