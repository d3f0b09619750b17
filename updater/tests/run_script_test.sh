#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/run.sh tells what became of the picture after Larkspin! ran: where it is, or that the
# run failed and whether an older picture is still there, then where the README tells of the
# hourly picture. Both programs run in the data folder, on the list the package's launchers and
# its timer use, made empty when missing and kept when there. The build and the programs are
# stand-ins, so only the script is tried; they lie where the build's own run-paths says, not where
# a real build puts them (start_command_test runs the script on a real build).
# Usage: run_script_test.sh RUN_SH
set -u
run_sh=$1
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"

work=$(mktemp -d)
at_end 'rm -rf "$work"'
stubs=$work/root/stubs
mkdir -p "$work/root/scripts" "$work/root/packaging" "$work/root/build" "$stubs" "$work/tools"
cp "$run_sh" "$work/root/scripts/run.sh"
cp "$(dirname "$run_sh")/../packaging/data_folder.sh" "$work/root/packaging/"
printf '#!/bin/sh\nexit 0\n' >"$work/root/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/tools/cmake"
printf '%s\n' "quibbet=$stubs/editor" "larkspin=$stubs/updater" \
    "make_picture_database=$stubs/make database" \
    'database_file_name=Quibbet!.mdb' 'target_file_name=Quib.bmp' >"$work/root/build/run-paths"
# The editor notes the folder it runs in and the list it finds there.
cat >"$stubs/editor" <<'STUB'
#!/bin/sh
{ pwd -P; cat 'Quibbet!.mdb'; } >"$STUB_EDITOR"
STUB
printf '#!/bin/sh\nprintf "empty list" >"$1"\n' >"$stubs/make database"
# Writes the picture where it is told, or fails as Larkspin! does.
cat >"$stubs/updater" <<'STUB'
#!/bin/sh
if [ "$STUB_OUTCOME" = succeed ]; then
    mkdir -p "$(dirname "$STUB_PICTURE")" && printf 'BM new' >"$STUB_PICTURE"
    exit 0
fi
echo 'Larkspin!: The table "Quibbetizer" is empty: there is no picture to choose.' >&2
exit 1
STUB
chmod +x "$work/root/scripts/"*.sh "$work/tools/cmake" "$stubs/"*

tried=0
while IFS='|' read -r case outcome data_home old expected_status expected; do
    [ -n "$case" ] || continue
    home="$work/home" data="$work/data"
    rm -rf "$home" "$data"
    mkdir -p "$home"
    case $data_home in
    absolute) data_home=$data picture=$data/Quibbetizer/Quib.bmp ;;
    relative) data_home=relative/data picture=$home/.local/share/Quibbetizer/Quib.bmp ;;
    esac
    list="empty list"
    if [ "$old" = yes ]; then
        mkdir -p "$(dirname "$picture")" && printf 'BM old' >"$picture"
        list="a saved list" && printf '%s' "$list" >"$(dirname "$picture")/Quibbet!.mdb"
    fi
    expected=$(printf '%s' "$expected" | sed "s|PICTURE|$picture|")
    PATH="$work/tools:$PATH" HOME="$home" XDG_DATA_HOME="$data_home" STUB_OUTCOME=$outcome \
        STUB_PICTURE="$picture" STUB_EDITOR="$work/editor" bash "$work/root/scripts/run.sh" >"$work/out" 2>&1
    status=$?
    folder=$(cd "$(dirname "$picture")" && pwd -P)
    [ "$(cat "$work/editor")" = "$folder
$list" ] || fail "$case: the editor did not run in $folder on its list ($list): $(cat "$work/editor")"
    grep -qxF "The list is $(dirname "$picture")/Quibbet!.mdb" "$work/out" ||
        fail "$case: it did not say which list the editor uses: $(cat "$work/out")"
    [ "$status" -eq "$expected_status" ] ||
        fail "$case: status $status, not $expected_status; it said: $(cat "$work/out")"
    grep -qxF -- "$expected" "$work/out" || fail "$case: no line \"$expected\" in: $(cat "$work/out")"
    grep -qxF "For a new picture every hour, see \"A new picture every hour\" in $work/root/README.md." \
        "$work/out" || fail "$case: no line pointing to the README's hourly picture: $(cat "$work/out")"
    if [ "$outcome" = fail ]; then
        ! grep -q 'The picture is at' "$work/out" || fail "$case: a failed run is reported as done"
    fi
    echo "ok: $case"
    tried=$((tried + 1))
done <<'CASES'
the run succeeds|succeed|absolute|no|0|The picture is at PICTURE
the run fails, no picture yet|fail|absolute|no|1|Larkspin! failed (status 1, its message is above): there is no picture at PICTURE.
the run fails, an old picture|fail|absolute|yes|1|Larkspin! failed (status 1, its message is above): PICTURE is still the picture from before.
a relative XDG_DATA_HOME is ignored|succeed|relative|no|0|The picture is at PICTURE
CASES
echo "PASS: $tried cases"
