#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, then starts the list editor from the folder that holds the
# database; when the editor is closed, the background updater runs once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only what running needs, not the tests and benchmarks.
cmake --build build -j "$(nproc)" --target quibbet larkspin make_picture_database
cd build/bin
./'Quibbet!'
# Where Larkspin! puts it: a relative XDG_DATA_HOME is ignored, as the XDG rules say.
case ${XDG_DATA_HOME:-} in
/*) picture=$XDG_DATA_HOME/Quibbetizer/Quib.bmp ;;
*) picture=$HOME/.local/share/Quibbetizer/Quib.bmp ;;
esac
status=0
./'Larkspin!' || status=$?
if [ "$status" -eq 0 ]; then
    echo "The picture is at $picture"
elif [ -f "$picture" ]; then
    echo "Larkspin! failed (status $status, its message is above): $picture is still the picture from before." >&2
else
    echo "Larkspin! failed (status $status, its message is above): there is no picture at $picture." >&2
fi
echo "For a new picture every hour, see \"A new picture every hour\" in $root/README.md."
exit "$status"
