#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and running need and is missing, builds, then starts the list editor in
# the data folder, on the list that the package's launchers and its hourly timer use too; when
# the editor is closed, the background updater runs once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Where Larkspin! puts the picture, by the rule every Quibbetizer program shares; found first, so
# that a session without a data folder stops before the build.
# shellcheck source=../packaging/data_folder.sh
. "$root/packaging/data_folder.sh"
find_data_home || { echo "run.sh: $data_home_problem" >&2; exit 1; }
scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only what running needs, not the tests and benchmarks.
cmake --build build -j "$(nproc)" --target quibbet larkspin make_picture_database

# Where the build put the programs and the tool, and the file names they use: build/run-paths.
declare -A built
while IFS='=' read -r name value; do
    built[$name]=$value
done <build/run-paths
folder=$data_home/Quibbetizer
database=$folder/${built[database_file_name]}
picture=$folder/${built[target_file_name]}

# The list in the data folder, which the package's quibbet and larkspin and its timer use: a list
# saved here is the one they draw from. Made empty when missing, as they make it; never replaced.
mkdir -p "$folder"
if [ ! -e "$database" ] && [ ! -L "$database" ]; then
    "${built[make_picture_database]}" "$database"
fi
cd "$folder"
echo "The list is $database"
"${built[quibbet]}"
status=0
"${built[larkspin]}" || status=$?
if [ "$status" -eq 0 ]; then
    echo "The picture is at $picture"
elif [ -f "$picture" ]; then
    echo "Larkspin! failed (status $status, its message is above): $picture is still the picture from before." >&2
else
    echo "Larkspin! failed (status $status, its message is above): there is no picture at $picture." >&2
fi
echo "For a new picture every hour, see \"A new picture every hour\" in $root/README.md."
exit "$status"
