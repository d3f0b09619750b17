#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Every catalogue knows every text the programs show, and translates each: lupdate run over the
# sources into a copy of each catalogue finds nothing new and nothing unfinished.
# Usage: catalogues_complete_test.sh LUPDATE SOURCE_DIR WORK_DIR CATALOGUE...
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
lupdate=$1 source=$2 work=$3
shift 3
fresh_dir "$work"
status=0
for catalogue in "$@"; do
    copy=$work/$(basename "$catalogue")
    cp "$catalogue" "$copy"
    (cd "$source" && "$lupdate" -silent -no-obsolete -locations none -extensions cpp,h \
        picture_table platform editor updater -ts "$copy") >"$work/lupdate.log" 2>&1 ||
        { cat "$work/lupdate.log" >&2; exit 1; }
    if ! cmp -s "$catalogue" "$copy"; then
        echo "FAIL: $(basename "$catalogue") is not up to date with the sources" \
            "(cmake --build BUILD --target update_translations, then translate):" >&2
        diff "$catalogue" "$copy" | grep '^>.*<source>' >&2 || diff "$catalogue" "$copy" >&2 || true
        status=1
    fi
    if grep -q 'type="unfinished"' "$copy"; then
        echo "FAIL: $(basename "$catalogue") leaves texts untranslated" >&2
        status=1
    fi
done
exit "$status"
