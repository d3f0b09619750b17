#!/usr/bin/env bash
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
./'Larkspin!' || true
echo "The picture is at ${XDG_DATA_HOME:-$HOME/.local/share}/Quibbetizer/Quib.bmp"
