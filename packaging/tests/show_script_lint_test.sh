#!/bin/sh
# quibbetizer-show is a POSIX shell script: dash parses it, and shellcheck (as sh) and
# checkbashisms, where installed, find nothing in it.
# Usage: show_script_lint_test.sh SHOW_SCRIPT
set -eu
. "$(dirname "$0")/test_lib.sh"
show=$1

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
echo "PASS: $checked"
