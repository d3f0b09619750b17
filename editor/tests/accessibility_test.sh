#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Quibbet! as a screen reader sees it: on a private X server and a private session bus, with Qt's
# accessibility on, accessibility_walk.py walks the editor's tree over AT-SPI and checks that
# every control a screen reader lands on is named in words: under LANG=C in English, and under
# a German locale in German.
#
# usage: accessibility_test.sh QUIBBET
# Exits 77 (skipped) when Xvfb, dbus-daemon, AT-SPI (at-spi2-core) or Debian's python3
# with pyatspi (python3-pyatspi) is missing.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 QUIBBET" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
# Debian's own python: the one its python3-pyatspi is for, whatever else is first on PATH.
python=/usr/bin/python3

need_tools Xvfb dbus-daemon timeout
grep -qs '^Exec=' /usr/share/dbus-1/services/org.a11y.Bus.service ||
    skip "AT-SPI's bus (at-spi2-core) is not installed"
"$python" -c 'import pyatspi' 2>/dev/null || skip "$python cannot import pyatspi (python3-pyatspi)"
quibbet=$(realpath "$1")

tmp=$(mktemp -d -t quibbetizer-a11y-XXXXXX)
test_folder "$tmp"
# A session bus of its own; AT-SPI's daemons, which it starts, end with the test.
start_session_bus "$tmp"
start_xvfb "$tmp" 1024x768 30
unset QT_QPA_PLATFORM
mkdir -m 700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime
# Qt speaks to AT-SPI only when asked, or when a screen reader has said it runs.
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
sanitizer_options "$tmp"

# Once in English (C) and once in German: a screen reader speaks the user's language too.
for language in C de_DE.UTF-8; do
    mkdir "$tmp/work-$language"
    (cd "$tmp/work-$language" && exec env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$language" \
        "$quibbet") >"$tmp/quibbet-$language.log" 2>&1 &
    pid=$!
    track "$pid"
    "$python" "$here/accessibility_walk.py" 'Quibbet!' 60 "${language%%_*}" \
        >"$tmp/walk.out" 2>"$tmp/walk.log" || {
        cat "$tmp/walk.out"
        fail "the accessible tree falls short under LANG=$language"
    }
    cat "$tmp/walk.out"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done
echo PASS
