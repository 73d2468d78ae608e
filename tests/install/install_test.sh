#!/usr/bin/env bash
# cmake --install into a scratch prefix gives the programs, the desktop entry, the icons, the
# metainfo and the manual page; the entry and the metainfo pass the desktop's validators, and
# the entry names the icon and a program that are installed.
# Usage: install_test.sh BUILD_DIR. Exit 77 (skipped) when a validator is missing, except in
# CI (CI set), whose machine has them all: there it fails.
set -euo pipefail
build=$(realpath "${1:?usage: install_test.sh BUILD_DIR}")
for tool in desktop-file-validate appstreamcli man; do
  if ! command -v "$tool" >/dev/null; then
    [ -n "${CI:-}" ] && { echo "FAIL (in CI every tool is there): $tool is missing"; exit 1; }
    echo "skipped: $tool is missing (Debian: desktop-file-utils appstream man-db)"
    exit 77
  fi
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "FAIL: $*"
  exit 1
}
expected=(bin/krablo bin/krablo-headless bin/krablo-assets
          share/applications/org.krablo.Krablo.desktop share/metainfo/org.krablo.Krablo.metainfo.xml
          share/man/man6/krablo.6)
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
for program in krablo krablo-headless krablo-assets; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
"$prefix/bin/krablo" --version | grep -q "^krablo " || fail "the installed krablo does not run"

desktop-file-validate "$prefix/share/applications/org.krablo.Krablo.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/org.krablo.Krablo.metainfo.xml" >/dev/null ||
  fail "the metainfo does not validate: $(appstreamcli validate --no-net "$prefix/share/metainfo/org.krablo.Krablo.metainfo.xml")"
entry="$prefix/share/applications/org.krablo.Krablo.desktop"
grep -qx "Exec=krablo --desktop" "$entry" || fail "the desktop entry does not start krablo --desktop"
grep -qx "Icon=krablo" "$entry" || fail "the desktop entry does not name the installed icon"
man -l "$prefix/share/man/man6/krablo.6" 2>/dev/null | grep -q -- "--data-dir" || fail "the manual page lacks the options"
echo "ok: the installed files are all there and validate"
