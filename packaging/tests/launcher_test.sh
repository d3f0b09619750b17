#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a launcher, made from the same template as the package's, against a stand-in program that
# records where it was started and with what, in a table of cases:
#   where the data folder is: XDG_DATA_HOME absolute, relative (ignored), unset;
#   what is there already: a saved list, a file that is not a database, a folder of the
#   database's name (each left exactly as it was, and the program still runs);
#   what cannot be made: the folder, the database, a data folder with no HOME (one line on
#   standard error, status 1, the program not run).
# Usage: launcher_test.sh LAUNCHER PROGRAM_DIR MAKE_DATABASE WORK_DIR
# The launcher runs PROGRAM_DIR/Quibbet!, which this test fills in.
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
launcher=$1 programs=$2 make_database=$3 work=$4

command -v sqlite3 >/dev/null || skip "sqlite3 is not installed (Debian package sqlite3)"
fresh_dir "$work"
fresh_dir "$programs"
mkdir -p "$work/elsewhere"
cp "$make_database" "$programs/make_picture_database"
printf '#!/bin/sh\npwd >"%s/started-in"\nprintf "%%s\\n" "$@" >"%s/arguments"\n' \
    "$work" "$work" >"$programs/Quibbet!"
chmod +x "$programs/Quibbet!"

# launch CASE HOME XDG_DATA_HOME|-: runs the launcher from another folder in a clean
# environment (- leaves XDG_DATA_HOME unset); its status goes into $status, its standard
# error into $work/CASE.err.
launch() {
    rm -f "$work/started-in" "$work/arguments"
    set -- "$1" "HOME=$2" "XDG_DATA_HOME=$3"
    [ "$3" != XDG_DATA_HOME=- ] || set -- "$1" "$2"
    case=$1
    shift
    status=0
    (cd "$work/elsewhere" && env -i PATH="$PATH" "$@" sh "$launcher" -x "two words") \
        2>"$work/$case.err" || status=$?
}

# expect_started CASE FOLDER: the program ran in FOLDER with the arguments passed on.
expect_started() {
    [ "$status" = 0 ] || fail "$1: status $status: $(cat "$work/$1.err")"
    [ ! -s "$work/$1.err" ] || fail "$1: said $(cat "$work/$1.err")"
    [ "$(cat "$work/started-in")" = "$2" ] || fail "$1: started in $(cat "$work/started-in")"
    [ "$(cat "$work/arguments")" = "-x
two words" ] || fail "$1: the arguments were not passed on: $(cat "$work/arguments")"
}

# expect_refused CASE TEXT: one line starting with TEXT on stderr, status 1, no program run.
expect_refused() {
    [ "$status" = 1 ] || fail "$1: status $status, not 1"
    [ ! -e "$work/started-in" ] || fail "$1: the program ran anyway"
    [ "$(wc -l <"$work/$1.err")" = 1 ] || fail "$1: not one line: $(cat "$work/$1.err")"
    grep -qF "quibbet: $2" "$work/$1.err" || fail "$1: said $(cat "$work/$1.err")"
    echo "ok: $1: $(cat "$work/$1.err")"
}

# A new account: the folder and the empty database appear, in each kind of data folder.
for case in absolute relative unset; do
    home="$work/$case/home"
    mkdir -p "$home"
    case $case in
    absolute) data="$work/$case/data" xdg=$data ;;
    relative) data="$home/.local/share" xdg=relative/data ;;
    unset) data="$home/.local/share" xdg=- ;;
    esac
    launch "$case" "$home" "$xdg"
    expect_started "$case" "$data/Quibbetizer"
    [ -z "$(saved_list "$data/Quibbetizer/Quibbet!.mdb")" ] || fail "$case: the database is not empty"
    [ ! -e "$work/elsewhere/relative" ] || fail "$case: the relative XDG_DATA_HOME was used"
    echo "ok: $case: $data/Quibbetizer/Quibbet!.mdb"
done

# Whatever already has the database's name is left exactly as it was.
folder="$work/kept/Quibbetizer"
listing() {
    (cd "$folder" && find . -exec ls -ld --time-style=full-iso {} + && find . -type f -exec cksum {} +)
}
for case in saved-list not-a-database folder-of-that-name; do
    rm -rf "$folder"
    mkdir -p "$folder"
    case $case in
    saved-list)
        "$make_database" "$folder/Quibbet!.mdb" >/dev/null
        save_one_entry "$folder/Quibbet!.mdb" /pictures/kept.bmp
        ;;
    not-a-database) echo "my notes" >"$folder/Quibbet!.mdb" ;;
    folder-of-that-name) mkdir "$folder/Quibbet!.mdb" && echo x >"$folder/Quibbet!.mdb/inside" ;;
    esac
    before=$(listing)
    launch "$case" "$work/kept" "$work/kept"
    expect_started "$case" "$folder"
    [ "$before" = "$(listing)" ] || fail "$case: the folder changed: $before / $(listing)"
    echo "ok: $case left alone"
done

# What cannot be made.
echo "a file" >"$work/a-file"
launch folder-not-made "$work/kept" "$work/a-file"
expect_refused folder-not-made "cannot make the folder \"$work/a-file/Quibbetizer\": Not a directory"
mkdir -p "$work/unwritable"
ln -s /proc/1/fdinfo "$work/unwritable/Quibbetizer" # not even root can make a file there
launch database-not-made "$work/kept" "$work/unwritable"
expect_refused database-not-made "Cannot create a database in \"$work/unwritable/Quibbetizer\""
launch no-data-folder "" relative/data
expect_refused no-data-folder "Cannot find the data folder: neither XDG_DATA_HOME nor HOME is an absolute path."
echo "PASS: $launcher"
