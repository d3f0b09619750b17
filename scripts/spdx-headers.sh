#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Gives each tracked source file the project's licence header, in the comment form of its kind,
# below a #! line; a file that has one already is left as it is, so it is safe to run again.
# Files that take no comment, or whose format keeps it (the changelog, debian/control, the
# images, this README), have none: debian/copyright covers them.
# Usage: scripts/spdx-headers.sh [--check]
#   --check  change nothing; list the files that lack the header and fail if there are any.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
check=0
[ "${1-}" != --check ] || check=1

holder="2026 Quibble & Lark Software"

# licence_of FILE: the licence FILE is under: the AppStream metadata under a permissive one, as
# AppStream asks, the rest under the GPL.
licence_of() {
    case $1 in
    *.metainfo.xml) echo FSFAP ;;
    *) echo GPL-3.0-or-later ;;
    esac
}

# style FILE: the comment that starts a line in FILE ("//", "#", ".\\\"", "<!--"), or nothing
# for a file that takes no header.
style() {
    case $1 in
    *.cpp | *.h | *.rc.in) echo '//' ;;
    *.1) echo '.\"' ;;
    *.xml | *.svg) echo '<!--' ;;
    *.png | *.md | *.ts | LICENSE | debian/changelog | debian/control | debian/source/format | \
        debian/copyright) ;;
    *.sh | *.bash | *.py | *.in | *.cmake | */CMakeLists.txt | CMakeLists.txt | *.timer | *.target | *.supp | .gitignore | \
        .clang-format | .ci/run | debian/rules | debian/*.lintian-overrides | \
        debian/source/lintian-overrides | debian/tests/control | debian/tests/run) echo '#' ;;
    *) echo unknown ;;
    esac
}

missing=0
for file in $(git ls-files); do
    comment=$(style "$file")
    [ -n "$comment" ] || continue
    if [ "$comment" = unknown ]; then
        echo "spdx-headers: $file: no comment form known for it; add it to scripts/spdx-headers.sh" >&2
        missing=$((missing + 1))
        continue
    fi
    licence=$(licence_of "$file")
    head -n 5 "$file" | grep -qx ".*SPDX-License-Identifier: $licence\( -->\)\{0,1\}" && continue
    if [ "$check" = 1 ]; then
        echo "$file"
        missing=$((missing + 1))
        continue
    fi
    case $comment in
    '<!--')
        header="<!-- SPDX-FileCopyrightText: $holder -->
<!-- SPDX-License-Identifier: $licence -->"
        ;;
    *)
        header="$comment SPDX-FileCopyrightText: $holder
$comment SPDX-License-Identifier: $licence"
        ;;
    esac
    # After a #! line or an XML declaration, which must come first.
    first=$(head -n 1 "$file")
    case $first in
    '#!'* | '<?xml'*)
        { printf '%s\n%s\n' "$first" "$header"; tail -n +2 "$file"; } >"$file.spdx"
        ;;
    *)
        { printf '%s\n' "$header"; cat "$file"; } >"$file.spdx"
        ;;
    esac
    chmod --reference="$file" "$file.spdx"
    mv "$file.spdx" "$file"
    echo "spdx-headers: $file"
done
[ "$missing" = 0 ] || { [ "$check" = 0 ] || echo "spdx-headers: $missing files lack the header" >&2; exit 1; }
