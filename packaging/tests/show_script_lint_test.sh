#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Every shell script of the project, as written and as installed: the .sh, .bash and .sh.in
# files of the tree (the tests' library in testing/, the tests, the benchmarks, packaging/ and
# scripts/), the renderings given, and the scripts in the installed folder.
# Each parses (dash -n for sh, bash -n for bash; a file without a "#!" line is sourced by sh
# unless a "shellcheck shell=bash" line says otherwise),
# and shellcheck finds nothing in it: the shipped ones at every severity, the tests (whose
# assertions use "A && B || fail" on purpose) from warnings up, following what they source.
# checkbashisms, where installed, finds nothing in the sh ones; man formats quibbetizer-show's
# page without a warning.
# Usage: show_script_lint_test.sh SOURCE_DIR MANUAL_PAGE INSTALLED_FOLDER [RENDERED_SCRIPT...]
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
root=$1 manual=$2 installed=$3
shift 3

command -v dash >/dev/null || skip "dash is not installed"
command -v bash >/dev/null || skip "bash is not installed"
command -v shellcheck >/dev/null || skip "shellcheck is not installed"
[ -d "$installed" ] || fail "no installed folder at $installed"
scratch=$(mktemp -d)
at_end 'rm -rf "$scratch"'

# The scripts, one a line: the sources, the renderings, and what the install made of them.
scripts=$(
    find "$root" -path "$root/build*" -prune -o -path "$root/.git" -prune -o -type f \
        \( -name '*.sh' -o -name '*.bash' -o -name '*.sh.in' \) -print | LC_ALL=C sort
    for rendered in "$@"; do
        printf '%s\n' "$rendered"
    done
    for file in "$installed"/* "$installed"/libexec/*; do
        [ -f "$file" ] || continue
        case $(head -c 64 "$file" | head -n 1) in
        '#!'*sh) printf '%s\n' "$file" ;;
        esac
    done
)
# The programs shipped, for which style counts too.
case "$scripts" in *"$root/packaging/quibbetizer-show.sh"*) ;; *) fail "quibbetizer-show.sh was not found" ;; esac
case "$scripts" in *"$installed/quibbetizer-show"*) ;; *) fail "the installed quibbetizer-show was not found" ;; esac

checked=0 with_checkbashisms=0
while IFS= read -r script; do
    [ -f "$script" ] || fail "missing $script"
    first=$(head -n 1 "$script")
    case $first in
    '#!'*bash*) shell='bash' ;;
    '#!'*sh) shell='sh' ;;
    '#!'*) fail "$script: not a shell script: $first" ;;
    # Sourced by the others, by sh unless it says bash.
    *) if grep -q '^# shellcheck shell=bash' "$script"; then shell='bash'; else shell='sh'; fi ;;
    esac
    if [ "$shell" = bash ]; then
        bash -n "$script" || fail "bash cannot parse $script"
    else
        dash -n "$script" || fail "dash cannot parse $script"
    fi
    case $script in
    "$root/testing/"* | "$root/"*/tests/* | "$root/faults/"*)
        # Tests source the library, which brings in its modules from beside it.
        (cd "$(dirname "$script")" && shellcheck -s "$shell" -x -P SCRIPTDIR -P "$root/testing" \
            -S warning "$(basename "$script")") || fail "shellcheck found the above in $script"
        ;;
    "$root/bench/"*)
        (cd "$(dirname "$script")" && shellcheck -s "$shell" -x -P SCRIPTDIR -P "$root/testing" \
            "$(basename "$script")") || fail "shellcheck found the above in $script"
        ;;
    # What a shipped script sources (run.sh, the data-folder rule) is followed from beside it.
    *) (cd "$(dirname "$script")" && shellcheck -s "$shell" -x -P SCRIPTDIR "$(basename "$script")") ||
        fail "shellcheck found the above in $script" ;;
    esac
    if [ "$shell" = sh ] && command -v checkbashisms >/dev/null; then
        case $first in
        '#!'*) checkbashisms "$script" ;;
        # A sourced file, as the sh script it is sourced into.
        *) { echo '#!/bin/sh'; cat "$script"; } >"$scratch/sourced.sh" &&
            checkbashisms "$scratch/sourced.sh" ;;
        esac || fail "checkbashisms found the above in $script"
        with_checkbashisms=$((with_checkbashisms + 1))
    fi
    checked=$((checked + 1))
done <<SCRIPTS
$scripts
SCRIPTS

checked_man=no
if command -v man >/dev/null; then
    # As lintian formats manual pages.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$manual" 2>&1 >/dev/null) || fail "man cannot format $manual"
    [ -z "$warnings" ] || fail "$manual: $warnings"
    checked_man=yes
fi
echo "PASS: $checked scripts ($with_checkbashisms through checkbashisms), manual page: $checked_man"
