#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles each deliverable's version block with the MinGW windres, decompiles the .res and
# compares the whole resource with the values written out below.
# Usage: version_blocks_windres_test.sh RC_DIR WORK_DIR
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
rc_dir=$1 work=$2

windres=i686-w64-mingw32-windres
command -v "$windres" >/dev/null ||
    skip "$windres is not installed (Debian package binutils-mingw-w64-i686)"
fresh_dir "$work"

# expected NAME DESCRIPTION: the decompiled block, spaces squeezed and leading ones dropped.
expected() {
    cat <<EXPECTED
LANGUAGE 9,1
1 VERSIONINFO
FILEVERSION 1,0,0,0
PRODUCTVERSION 1,0,0,0
FILEFLAGSMASK 0x3f
FILEOS 0x40004
FILETYPE 0x1
BEGIN
BLOCK "StringFileInfo"
BEGIN
BLOCK "040904B0"
BEGIN
VALUE "CompanyName","Quibble & Lark Software"
VALUE "FileDescription","$2"
VALUE "FileVersion","1.00"
VALUE "InternalName","$1"
VALUE "OriginalFilename","$1.exe"
VALUE "ProductName","$1"
VALUE "ProductVersion","1.00"
END
END
BLOCK "VarFileInfo"
BEGIN
VALUE "Translation",0x409,1200
END
END
EXPECTED
}

# check TARGET NAME DESCRIPTION
check() {
    rc="$rc_dir/$1_version.rc"
    expect_file "$rc"
    "$windres" --input-format=rc --output-format=res -i "$rc" -o "$work/$1.res"
    "$windres" --input-format=res --output-format=rc -i "$work/$1.res" -o "$work/$1.decompiled.rc"
    sed -n '/^LANGUAGE/,$p' "$work/$1.decompiled.rc" | sed 's/^ *//; s/, */,/g; /^$/d' \
        >"$work/$1.actual"
    expected "$2" "$3" >"$work/$1.expected"
    diff "$work/$1.expected" "$work/$1.actual" >"$work/$1.diff" ||
        fail "the version block of $2 differs: $(cat "$work/$1.diff")"
    echo "ok: $2"
}

check larkspin "Larkspin!" "Quibbetizer background picture updater"
check quibbet "Quibbet!" "Quibbetizer picture list editor"
echo "PASS: both version blocks"
