#!/usr/bin/env bash
# The two real programs on a private X server with a window manager: in a fresh folder holding a
# database and a bitmap, Quibbet! adds the bitmap, saves (Ctrl+S, Yes) and quits (File, Exit,
# OK); the table must then hold that one entry. Larkspin!, started there, must copy the bitmap
# to Quib.bmp byte for byte.
#
# usage: real_x_test.sh QUIBBET LARKSPIN MAKE_PICTURE_DATABASE [--screenshots FOLDER]
# With --screenshots it also saves editor.png, about.png and updater.png into FOLDER.
# Exits 77 (skipped) when Xvfb, openbox, xdotool, xprop or sqlite3 is missing.
set -euo pipefail

if [ $# -ne 3 ] && { [ $# -ne 5 ] || [ "$4" != --screenshots ]; }; then
    echo "usage: $0 QUIBBET LARKSPIN MAKE_PICTURE_DATABASE [--screenshots FOLDER]" >&2
    exit 2
fi
# The programs start from another folder, so their paths must not be relative.
quibbet=$(realpath "$1")
larkspin=$(realpath "$2")
make_database=$(realpath "$3")
shots=${5:+$(realpath "$5")}

for tool in Xvfb openbox xdotool xprop sqlite3 timeout; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
if [ -n "$shots" ] && ! command -v import >/dev/null; then
    echo "FAIL: screenshots need import (imagemagick)" >&2
    exit 1
fi

tmp=$(mktemp -d -t quibbetizer-XXXXXX)
tmp=$(cd "$tmp" && pwd -P)
work=$tmp/Pictures
pids=()

cleanup() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$tmp"/*.log; do
        [ -s "$log" ] && sed "s|^|  $(basename "$log" .log): |" "$log" >&2
    done
    exit 1
}

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, false when the time is up.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# The id of the visible window titled exactly $1, waiting up to $2 seconds.
find_window() {
    timeout "$2" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

no_window() {
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# Whether process $1 has ended (gone, or a zombie waiting for us).
ended() {
    [ ! -e "/proc/$1/stat" ] || [ "$(sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f1)" = Z ]
}

# Waits up to $2 seconds for background process $1 to end; its exit status goes into $status.
await() {
    wait_for "$2" ended "$1" || fail "process $1 did not end within $2 s"
    status=0
    wait "$1" || status=$?
}

shoot() {
    [ -n "$shots" ] || return 0
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    sleep 0.5
    import -window "$1" -frame "$shots/$2" || fail "cannot take $2"
    echo "saved $shots/$2"
}

# Gives window $1 the focus and types the keys that follow.
keys() {
    local window=$1
    shift
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers "$@"
    sleep 0.2
}

# A 4 x 3 bitmap, 24 bits a pixel, in sunset orange.
write_bitmap() {
    {
        printf 'BM\x5a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00'
        printf '\x28\x00\x00\x00\x04\x00\x00\x00\x03\x00\x00\x00\x01\x00\x18\x00'
        printf '\x00\x00\x00\x00\x24\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00'
        printf '\x00\x00\x00\x00\x00\x00\x00\x00'
        for _ in 1 2 3; do
            printf '\x20\x80\xff\x20\x80\xff\x40\x60\xf0\x40\x60\xf0'
        done
    } >"$1"
}

# --- the X server and the window manager ---------------------------------------------------
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
wait_for 30 test -s "$tmp/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$tmp/display")"
unset QT_QPA_PLATFORM
# Under AddressSanitizer the X platform plugin brings in two libraries that it flags: libxkbcommon-x11
# hands strndup a bounded, unterminated buffer, which strict string checks take for an overflow,
# and libdbus keeps a buffer to the end. Neither is ours; the rest of the checks stay on.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
    supp=$(sed -n 's/.*suppressions=\([^:]*\).*/\1/p' <<<"${LSAN_OPTIONS:-}")
    { [ -n "$supp" ] && [ -f "$supp" ] && cat "$supp"; echo 'leak:libdbus-1.so'; } >"$tmp/lsan.supp"
    export LSAN_OPTIONS="${LSAN_OPTIONS:-}:suppressions=$tmp/lsan.supp"
fi

# Openbox keeps minimise and maximise buttons on every window whatever the window asks; this
# title layout shows just the buttons our windows ask for.
mkdir -p "$tmp/openbox"
cat >"$tmp/openbox/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><name>Clearlooks</name><titleLayout>NLC</titleLayout></theme>
</openbox_config>
EOF
openbox --sm-disable --config-file "$tmp/openbox/rc.xml" >"$tmp/openbox.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 30 wm_ready || fail "openbox did not start"

# --- a folder with the database and a bitmap --------------------------------------------------
mkdir -p "$work"
"$make_database" "$work/Quibbet!.mdb" >/dev/null || fail "cannot make the database"
write_bitmap "$work/SUNSET.BMP"
echo "not a picture" >"$work/notes.txt"

# --- the editor -------------------------------------------------------------------------------
(cd "$work" && exec "$quibbet") >"$tmp/quibbet.log" 2>&1 &
editor=$!
pids+=("$editor")
form1=$(find_window 'Quibbetizer! v1\.0 32bit NT' 30) || true
[ -n "$form1" ] || fail "the editor window did not appear"

# Controls sit at fixed places in twips under the menu bar; the window's width gives the scale.
eval "$(xdotool getwindowgeometry --shell "$form1")"
menu=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { printf "%d", h - int(2070 * w / 9060 + 0.5) }')
click() {
    local x y
    x=$(awk -v w="$WIDTH" -v t="$1" 'BEGIN { printf "%d", t * w / 9060 + 0.5 }')
    y=$(awk -v w="$WIDTH" -v t="$2" -v m="$menu" -v d="${3:-0}" \
        'BEGIN { printf "%d", m + t * w / 9060 + d + 0.5 }')
    xdotool mousemove --window "$form1" "$x" "$y" click 1
    sleep 0.2
}

sleep 1 # File1 reads the folder between events
click 2400 480 9    # the first line of File1: SUNSET.BMP (notes.txt is not listed)
click 4447 727      # Command1, "======>"

keys "$form1" ctrl+s
saving=$(find_window 'Saving\?' 20) || true
[ -n "$saving" ] || fail "Ctrl+S did not ask \"Are You Positive You Want To Save?\""
keys "$saving" y # No is the default
wait_for 20 no_window 'Saving\?' || fail "the save question did not go away"
shoot "$form1" editor.png

keys "$form1" alt+f a
about=$(find_window 'About' 20) || true
[ -n "$about" ] || fail "File, About did not show the About window"
shoot "$about" about.png

# Exit with the About window open: one question, OK (Cancel is the default), and both go.
keys "$form1" alt+f x
quitting=$(find_window 'Quiting\?' 20) || true
[ -n "$quitting" ] || fail "File, Exit did not ask \"Are You Sure You Want To Quit?\""
keys "$quitting" shift+Tab space
await "$editor" 20
[ "$status" -eq 0 ] || fail "Quibbet! ended with status $status"

rows=$(sqlite3 "$work/Quibbet!.mdb" "SELECT Pictures || '|' || Number FROM Quibbetizer ORDER BY rowid")
expected="$work/SUNSET.BMP|0"
[ "$rows" = "$expected" ] || fail "the table holds \"$rows\" instead of \"$expected\""
echo "table: $rows"

# --- the updater ------------------------------------------------------------------------------
if [ -n "$shots" ]; then
    # Holding the table for a moment keeps the notice window up long enough to photograph it.
    { echo 'BEGIN EXCLUSIVE;'; sleep 3; echo 'COMMIT;'; } | sqlite3 "$work/Quibbet!.mdb" &
    pids+=($!)
    sleep 0.5
fi
(cd "$work" && XDG_DATA_HOME="$tmp/data" exec "$larkspin") >"$tmp/larkspin.log" 2>&1 &
updater=$!
pids+=("$updater")
if [ -n "$shots" ]; then
    notice=$(find_window 'Quibbetizer! v1\.0 32bit NT' 20) || true
    [ -n "$notice" ] || fail "the updater window did not appear"
    shoot "$notice" updater.png
fi
await "$updater" 30
[ "$status" -eq 0 ] || fail "Larkspin! ended with status $status"
cmp -s "$tmp/data/Quibbetizer/Quib.bmp" "$work/SUNSET.BMP" ||
    fail "Quib.bmp is not a copy of SUNSET.BMP"
echo "Quib.bmp is a copy of $work/SUNSET.BMP"
echo PASS
