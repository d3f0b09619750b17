#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with the README's command, as a build daemon does (the build's own
# unit tests run), and checks it: the name and the last line printed, the tests run and passed, a
# source tree left as it was, lintian with no error and no warning on the source package and the
# binary one, Suggests naming what quibbetizer-show calls, and in the unpacked
# package the stripped programs, the launchers, the desktop entry (desktop-file-validate), the
# metainfo (appstreamcli), the man pages (man --warnings), the icons at their sizes, the units,
# and no maintainer script (the package enables nothing).
# Usage: deb_package_test.sh SOURCE_DIR VERSION WORK_DIR
# Leaves the package in WORK_DIR/out for the install test.
set -eu
# shellcheck source=../../testing/test_lib.sh
. "${0%/*}/../../testing/test_lib.sh"
source=$1 version=$2 work=$3

for tool in dpkg-buildpackage dh lintian desktop-file-validate appstreamcli man readelf; do
    command -v "$tool" >/dev/null ||
        skip "$tool is not installed (Debian packages dpkg-dev debhelper lintian desktop-file-utils appstream man-db)"
done
fresh_dir "$work"
tree_state() {
    git -C "$source" status --porcelain --untracked-files=all 2>/dev/null || true
}
before=$(tree_state)
sh "$source/packaging/build-deb.sh" "$work/out" >"$work/build.log" 2>&1 ||
    fail "build-deb.sh failed: $(tail -n 30 "$work/build.log")"
deb=$(tail -n 1 "$work/build.log")
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
[ "$deb" = "$work/out/quibbetizer_${version}_$arch.deb" ] || fail "the last line is not the package: $deb"
expect_file "$deb"
[ "$before" = "$(tree_state)" ] || fail "building the package changed the source tree"
# The build's tests ran, and only those that need neither a display nor root.
log="$work/out/build-deb.log"
grep -q "^100% tests passed, 0 tests failed out of [1-9]" "$log" ||
    fail "the build did not run its tests: $(grep -i 'test' "$log" | tail -n 20)"
if grep -q "Test *#[0-9]*: \(host_unchanged\|.*real_x\|.*wayland\|show_\)" "$log"; then
    fail "the build ran a test that needs a display or the host: $(grep 'Test *#' "$log")"
fi
echo "the build ran $(sed -n 's/^100% tests passed, 0 tests failed out of //p' "$log") unit tests"

# As root lintian only advises against it; its tags are the same.
# Its scratch files go into the work folder: it leaves some behind.
mkdir -p "$work/tmp"
changes="$work/out/quibbetizer_${version}_$arch.changes"
expect_file "$changes"
grep -q "^ [0-9a-f]* [0-9]* quibbetizer_$version.dsc$" "$changes" || fail "$changes names no source package"
TMPDIR=$work/tmp lintian --fail-on error,warning --tag-display-limit 0 "$changes" >"$work/lintian.log" 2>&1 ||
    fail "lintian: $(cat "$work/lintian.log")"
if grep -E '^[EW]: ' "$work/lintian.log"; then fail "lintian found errors or warnings"; fi
echo "lintian: $(grep -c '^[IPXO]: ' "$work/lintian.log" || true) notes, no error, no warning"

dpkg-deb --info "$deb" >"$work/info"
for recommended in qt6-translations-l10n qt6-wayland; do
    grep '^ Recommends: ' "$work/info" | tr ' ,' '\n\n' | grep -qx "$recommended" ||
        fail "$recommended is not recommended"
done
# Suggests names what quibbetizer-show calls on each desktop, besides the desktop's own programs
# (swaymsg, pcmanfm-qt) and what every system has. A command it calls that this table does not
# know fails, so that its package is named here and in Suggests.
suggests=$(sed -n 's/^ Suggests: //p' "$work/info" | tr ',' '\n' | sed 's/^ *//; s/ *$//')
show="$source/packaging/quibbetizer-show.sh"
# The commands after run, limited, need and command -v, outside comments and quoted texts.
called=$(sed -e '/^[[:space:]]*#/d' -e 's/[[:space:]]#.*//' -e 's/"[^"]*"//g' "$show" |
    sed -n 's/^\(.*[[:space:](]\)\{0,1\}\(run\|limited\|need\|command -v\) \([a-z][a-z0-9.-]*\)\( .*\)\{0,1\}$/\3/p' |
    LC_ALL=C sort -u)
[ -n "$called" ] || fail "no command found in $show"
for command in $called; do
    case $command in
    gsettings) package=libglib2.0-bin ;;
    dbus-send) package=dbus-bin ;;
    xfconf-query) package=xfconf ;;
    xrandr) package=x11-xserver-utils ;;
    xprop) package=x11-utils ;;
    swaybg) package=swaybg ;;
    hsetroot | feh) package="hsetroot | feh | imagemagick" ;;
    display) package="hsetroot | feh | imagemagick" ;;
    swaymsg | pcmanfm-qt | plasmashell) continue ;;
    flock | setsid | timeout | kill | sleep | ln | rm | mkdir | systemd-run | "$(basename "$show" .sh)") continue ;;
    *) fail "quibbetizer-show calls $command, whose package this test does not know" ;;
    esac
    printf '%s\n' "$suggests" | grep -qxF "$package" ||
        fail "quibbetizer-show calls $command, but Suggests lacks $package: $suggests"
done
echo "Suggests names what quibbetizer-show calls: $(printf '%s\n' "$suggests" | tr '\n' ',' | sed 's/,$//')"
grep -q '^ Depends: .*libqt6widgets6' "$work/info" || fail "Depends does not come from the binaries"
for script in preinst postinst prerm postrm; do
    if grep -qw "$script" "$work/info"; then fail "the package has a $script script"; fi
done

root="$work/root"
dpkg-deb --extract "$deb" "$root"
for program in 'Quibbet!' 'Larkspin!' make_picture_database; do
    expect_program "$root/usr/lib/quibbetizer/$program"
    if readelf --section-headers "$root/usr/lib/quibbetizer/$program" | grep -q '\.symtab'; then
        fail "$program is not stripped"
    fi
done
for launcher in quibbet larkspin quibbetizer-show; do
    expect_program "$root/usr/bin/$launcher"
    head -n 1 "$root/usr/bin/$launcher" | grep -qx '#!/bin/sh' || fail "$launcher is not a sh script"
done

entry="$root/usr/share/applications/example.quibbetizer.Quibbet.desktop"
report=$(desktop-file-validate "$entry" 2>&1) && [ -z "$report" ] || fail "$entry: $report"
expect_line "$entry" "Exec=quibbet"
expect_line "$entry" "Icon=quibbetizer"
# Its action New Picture Now runs the package's own run.
expect_line "$entry" "Actions=new-picture;"
expect_line "$entry" "Exec=/usr/lib/quibbetizer/new-picture"
expect_program "$root/usr/lib/quibbetizer/new-picture"
head -n 1 "$root/usr/lib/quibbetizer/new-picture" | grep -qx '#!/bin/sh' || fail "new-picture is not a sh script"
grep -q "^    larkspin='/usr/bin/larkspin'$" "$root/usr/lib/quibbetizer/new-picture" ||
    fail "new-picture does not run the package's larkspin"
# Larkspin!'s own entry, hidden from menus, names its notice window's class.
notice="$root/usr/share/applications/example.quibbetizer.Larkspin.desktop"
report=$(desktop-file-validate "$notice" 2>&1) && [ -z "$report" ] || fail "$notice: $report"
for line in "Exec=larkspin" "Icon=quibbetizer" "NoDisplay=true" "StartupWMClass=Larkspin!"; do
    expect_line "$notice" "$line"
done
appstreamcli validate --no-net "$root/usr/share/metainfo/example.quibbetizer.Quibbet.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$work/appstream.log")"
# Nor anything this release's AppStream calls deprecated (1.0: developer_name for developer).
if grep -E '^[A-Z]: .*-deprecated' "$work/appstream.log"; then fail "the metainfo uses deprecated tags"; fi
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/example.quibbetizer.Quibbet.metainfo.xml" ||
    fail "the metainfo does not name version $version"

for page in quibbet larkspin 'Quibbet!' 'Larkspin!' quibbetizer-show; do
    file="$root/usr/share/man/man1/$page.1.gz"
    expect_file "$file"
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
done

expect_file "$root/usr/share/icons/hicolor/scalable/apps/quibbetizer.svg"
for size in 16 22 24 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x$size/apps/quibbetizer.png"
    expect_file "$icon"
    # The PNG header's width and height, as four bytes each.
    dimensions=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
    [ "$dimensions" = "${size}x$size" ] || fail "$icon is $dimensions"
done

units="$root/usr/lib/systemd/user"
expect_line "$units/larkspin.service" "ExecStart=/usr/bin/larkspin"
expect_line "$units/larkspin.service" "ExecStartPost=-/usr/bin/quibbetizer-show"
expect_session_units "$units/larkspin.service" "$units/larkspin.timer"
echo "PASS: $deb"
