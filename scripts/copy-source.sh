#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the source tree as a fresh clone would hold it, with the edits not yet committed: the
# files git knows (edited ones included, and new ones it does not ignore), or the whole tree
# without build folders when it is not a git checkout.
# Usage: scripts/copy-source.sh DEST   (DEST is made when missing)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files -z --cached --others --exclude-standard |
        tar -C "$root" --null --ignore-failed-read -T - -cf - 2>/dev/null
else
    tar -C "$root" --exclude='./build*' --exclude=./out -cf - .
fi | tar -C "$1" -xf -
