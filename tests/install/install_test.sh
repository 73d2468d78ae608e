#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install into a scratch prefix gives the programs in games/, the desktop entry, the
# icons, the metainfo, a compressed manual page for each program, the copyright and the
# changelog; the entry, the metainfo and the pages pass their checkers, and the entry names the
# icon and a program that are installed. The Debian package cpack makes of the same build
# passes lintian with no error and no warning.
# Usage: install_test.sh BUILD_DIR. Exit 77 (skipped) when a checker is missing, except in
# CI (CI set), whose machine has them all: there it fails.
set -euo pipefail
build=$(realpath "${1:?usage: install_test.sh BUILD_DIR}")
. "$(dirname "$(realpath "$0")")/../support/tools.sh"
require_tools "desktop-file-utils appstream man-db dpkg-dev lintian" desktop-file-validate appstreamcli man lexgrog dpkg-shlibdeps lintian
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "FAIL: $*"
  exit 1
}
programs=(krablo krablo-headless krablo-assets)
expected=(share/applications/org.krablo.Krablo.desktop share/metainfo/org.krablo.Krablo.metainfo.xml
          share/doc/krablo/copyright share/doc/krablo/changelog.gz)
for program in "${programs[@]}"; do expected+=("games/$program" "share/man/man6/$program.6.gz"); done
for size in 16 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/krablo.png"); done
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
# A PNG's width and height, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'
}
for size in 16 32 48 64 128 256; do
  [ "$(png_size "$prefix/share/icons/hicolor/${size}x${size}/apps/krablo.png")" = "${size}x${size}" ] ||
    fail "the ${size}x${size} icon is another size"
done
for program in "${programs[@]}"; do
  [ -x "$prefix/games/$program" ] || fail "games/$program is not executable"
done
"$prefix/games/krablo" --version | grep -q "^krablo " || fail "the installed krablo does not run"

desktop-file-validate "$prefix/share/applications/org.krablo.Krablo.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/org.krablo.Krablo.metainfo.xml" >/dev/null ||
  fail "the metainfo does not validate: $(appstreamcli validate --no-net "$prefix/share/metainfo/org.krablo.Krablo.metainfo.xml")"
entry="$prefix/share/applications/org.krablo.Krablo.desktop"
grep -qx "Exec=krablo --desktop" "$entry" || fail "the desktop entry does not start krablo --desktop"
grep -qx "Icon=krablo" "$entry" || fail "the desktop entry does not name the installed icon"

# Each page formats without a warning from groff or man, as lintian formats it, and has a NAME
# section that the whatis database can index.
for program in "${programs[@]}"; do
  page="$prefix/share/man/man6/$program.6.gz"
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about the page of $program: $warnings"
  lexgrog "$page" | grep -q -- "\"$program - " || fail "the page of $program has no NAME line for it"
done
for option in --data-dir --record --replay --speed --hall --daily --day --config --set --write-config --keys F12; do
  man -l "$prefix/share/man/man6/krablo.6.gz" 2>/dev/null | grep -q -- "$option" || fail "krablo's page lacks $option"
done
echo "ok: the installed files are all there and validate"

# The package: from the same build, into the scratch folder, so the build's own stays as it is.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack cannot make the package: $(cat "$scratch/cpack.log")"
package=$(echo "$scratch"/package/krablo_*.deb)
[ -f "$package" ] || fail "cpack made no krablo_*.deb"
dpkg-deb -f "$package" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2 (dpkg-shlibdeps)"
# lintian warns on stderr when run as root, which CI is; its own failures show there too.
if ! report=$(lintian --display-info --pedantic --fail-on error,warning "$package" 2>"$scratch/lintian.err"); then
  fail "lintian finds errors or warnings in the package:
$report
$(cat "$scratch/lintian.err")"
fi
echo "ok: lintian finds no error or warning in the package${report:+; what it notes:
$report}"
