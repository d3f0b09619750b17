#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Every tracked source file carries the licence header (scripts/spdx-headers.sh --check).
# Skipped outside a git checkout, where the tracked files are not known.
# Usage: spdx_headers_test.sh SOURCE_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
source_dir=$1

command -v git >/dev/null || skip "git is not installed"
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 || skip "$source_dir is not a git checkout"
lacking=$(sh "$source_dir/scripts/spdx-headers.sh" --check 2>&1) ||
    fail "files without the licence header (scripts/spdx-headers.sh adds it): $lacking"
echo "PASS: every tracked source file has the licence header"
