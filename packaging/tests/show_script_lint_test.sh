#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# quibbetizer-show is a POSIX shell script: dash parses it, and shellcheck (as sh) and
# checkbashisms, where installed, find nothing in it; man formats its page without a warning.
# Usage: show_script_lint_test.sh SHOW_SCRIPT MANUAL_PAGE
set -eu
. "$(dirname "$0")/test_lib.sh"
show=$1 manual=$2

command -v dash >/dev/null || skip "dash is not installed"
dash -n "$show" || fail "dash cannot parse $show"
checked=dash
if command -v shellcheck >/dev/null; then
    shellcheck -s sh "$show" || fail "shellcheck found the above in $show"
    checked="$checked shellcheck"
fi
if command -v checkbashisms >/dev/null; then
    checkbashisms "$show" || fail "checkbashisms found the above in $show"
    checked="$checked checkbashisms"
fi
if command -v man >/dev/null; then
    # As lintian formats manual pages.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$manual" 2>&1 >/dev/null) || fail "man cannot format $manual"
    [ -z "$warnings" ] || fail "$manual: $warnings"
    checked="$checked man"
fi
echo "PASS: $checked"
