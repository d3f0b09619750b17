#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Every program and script finds the data folder by the same rule: the platform layer (through a
# probe built on it), the launcher, quibbetizer-show and scripts/run.sh, each given the same
# XDG_DATA_HOME and HOME, in a table of cases (absolute, relative, empty, unset, not UTF-8),
# must agree on the folder, or refuse with the same sentence. None of them makes a twin folder
# with U+FFFD in its name, or a folder relative to where it was started.
# Usage: data_folder_rule_test.sh PROBE LAUNCHER PROGRAM_DIR MAKE_DATABASE SHOW RUN_SH WORK_DIR
# The launcher runs PROGRAM_DIR/Larkspin!, which this test fills in.
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
probe=$1 launcher=$2 programs=$3 make_database=$4 show=$5 run_sh=$6 work=$7

fresh_dir "$work"
fresh_dir "$programs"
bin=$work/bin tree=$work/tree cwd=$work/cwd
mkdir -p "$bin" "$tree/scripts" "$tree/packaging" "$tree/build" "$tree/stubs" "$cwd"

# The launcher's program records where it was started.
cp "$make_database" "$programs/make_picture_database"
printf '#!/bin/sh\npwd -P >"%s/started-in"\n' "$work" >"$programs/Larkspin!"
# quibbetizer-show on a plain X11 window manager hands the picture to hsetroot, which records it.
# shellcheck disable=SC2016 # the stand-in expands its own arguments
printf '#!/bin/sh\nfor a; do last=$a; done\nprintf "%%s\\n" "$last" >"%s/shown"\n' "$work" \
    >"$bin/hsetroot"
# scripts/run.sh in a tree of its own, with the build and the programs as stand-ins.
cp "$run_sh" "$tree/scripts/run.sh"
cp "$(dirname "$run_sh")/../packaging/data_folder.sh" "$tree/packaging/"
printf '#!/bin/sh\nexit 0\n' | tee "$tree/scripts/install-deps.sh" "$bin/cmake" \
    "$tree/stubs/Quibbet!" "$tree/stubs/Larkspin!" >/dev/null
cp "$make_database" "$tree/stubs/make_picture_database"
printf '%s\n' "quibbet=$tree/stubs/Quibbet!" "larkspin=$tree/stubs/Larkspin!" \
    "make_picture_database=$tree/stubs/make_picture_database" \
    'database_file_name=Quibbet!.mdb' 'target_file_name=Quib.bmp' >"$tree/build/run-paths"
chmod +x "$programs/Larkspin!" "$bin/"* "$tree/scripts/"* "$tree/stubs/"*

none='Cannot find the data folder: neither XDG_DATA_HOME nor HOME is an absolute path.'
ff=$(printf '\377')
twin=$(printf '\357\277\275')

# outcome IMPLEMENTATION [NAME=VALUE]...: "folder PATH" (resolved), or "refused SENTENCE" with
# the program's name cut off, or what else happened.
outcome() {
    implementation=$1
    shift
    rm -f "$work/started-in" "$work/shown" "$work/out" "$work/err"
    status=0
    case $implementation in
    probe) (cd "$cwd" && env -i PATH="$PATH" "$@" "$probe") >"$work/out" 2>"$work/err" || status=$? ;;
    launcher)
        (cd "$cwd" && env -i PATH="$PATH" "$@" sh "$launcher") >"$work/out" 2>"$work/err" ||
            status=$?
        [ "$status" != 0 ] || cp "$work/started-in" "$work/out"
        ;;
    show)
        (cd "$cwd" && env -i PATH="$bin:$PATH" DISPLAY=:99 "$@" sh "$show") >"$work/out" \
            2>"$work/err" || status=$?
        [ "$status" != 0 ] || dirname "$(cat "$work/shown")" >"$work/out"
        ;;
    run.sh)
        (cd "$cwd" && env -i PATH="$bin:$PATH" "$@" bash "$tree/scripts/run.sh") >"$work/out" \
            2>"$work/err" || status=$?
        picture=$(sed -n 's/^The picture is at //p' "$work/out")
        [ "$status" != 0 ] || dirname "$picture" >"$work/out"
        ;;
    esac
    if [ "$status" = 0 ]; then
        echo "folder $(realpath -m -- "$(cat "$work/out")")"
    elif [ "$status" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ]; then
        echo "refused $(sed 's/^[^:]*: //' "$work/err")"
    else
        echo "status $status: $(cat "$work/out" "$work/err")"
    fi
}

# name|XDG_DATA_HOME|HOME|expected: "-" leaves a variable unset; @W@ is the case's folder, @FF@ a
# byte that is no UTF-8; expected is xdg or home (the folder under that one), none, or
# "bad VARIABLE".
tried=0 failed=0
while IFS='|' read -r name xdg home expected; do
    [ -n "$name" ] || continue
    w=$work/case$tried
    rm -rf "$w" "$cwd"
    mkdir -p "$w" "$cwd"
    xdg=$(printf '%s' "$xdg" | sed "s|@W@|$w|g; s|@FF@|$ff|g")
    home=$(printf '%s' "$home" | sed "s|@W@|$w|g; s|@FF@|$ff|g")
    set --
    [ "$xdg" = - ] || set -- "$@" "XDG_DATA_HOME=$xdg"
    [ "$home" = - ] || set -- "$@" "HOME=$home"
    case $expected in
    xdg) want="folder $(realpath -m -- "$xdg/Quibbetizer")" ;;
    home) want="folder $(realpath -m -- "$home/.local/share/Quibbetizer")" ;;
    none) want="refused $none" ;;
    bad*) want="refused Cannot use the data folder: ${expected#bad } is not valid UTF-8." ;;
    esac
    # quibbetizer-show needs a picture in the folder it should find.
    case $want in
    folder*) mkdir -p "${want#folder }" && echo BM >"${want#folder }/Quib.bmp" ;;
    esac
    wrong=
    for implementation in probe launcher show run.sh; do
        got=$(outcome "$implementation" "$@")
        [ "$got" = "$want" ] || wrong="$wrong
    $implementation: $got"
    done
    [ -z "$(find "$w" -name "*$twin*")" ] || wrong="$wrong
    a twin folder: $(find "$w" -name "*$twin*")"
    [ -z "$(ls -A "$cwd")" ] || wrong="$wrong
    made $(ls -A "$cwd") where it was started"
    if [ -n "$wrong" ]; then
        echo "WRONG: $name: not $want, but:$wrong"
        failed=$((failed + 1))
    else
        echo "ok: $name: $want"
    fi
    tried=$((tried + 1))
done <<'CASES'
absolute XDG_DATA_HOME|@W@/xdg|@W@/home|xdg
absolute XDG_DATA_HOME, HOME unset|@W@/xdg|-|xdg
XDG_DATA_HOME with a trailing slash|@W@/xdg/|@W@/home|xdg
relative XDG_DATA_HOME is ignored|relative/xdg|@W@/home|home
empty XDG_DATA_HOME||@W@/home|home
unset XDG_DATA_HOME|-|@W@/home|home
HOME with a trailing slash|-|@W@/home/|home
relative HOME|-|relative/home|none
empty HOME|-||none
relative XDG_DATA_HOME, empty HOME|relative/xdg||none
both unset|-|-|none
XDG_DATA_HOME not UTF-8|@W@/xdg@FF@|@W@/home|bad XDG_DATA_HOME
HOME not UTF-8|-|@W@/home@FF@|bad HOME
HOME not UTF-8, absolute XDG_DATA_HOME|@W@/xdg|@W@/home@FF@|xdg
relative XDG_DATA_HOME not UTF-8 is ignored|xdg@FF@|@W@/home|home
CASES
[ "$failed" = 0 ] || fail "$failed of $tried cases"
echo "PASS: $tried cases, each the same from all four"
