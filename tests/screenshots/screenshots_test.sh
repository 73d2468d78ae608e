#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The pictures committed in dist/screenshots/ are, pixel for pixel, what scripts/screenshots
# makes today with this build's runner: a change to the art, the game or the script that
# moves one of them fails here until the pictures are made anew.
# Usage: screenshots_test.sh BUILD_DIR. Exit 77 (skipped) without ImageMagick, except in CI
# (CI set), whose machine has it: there it fails.
set -euo pipefail
build=$(realpath "${1:?usage: screenshots_test.sh BUILD_DIR}")
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$(dirname "$(realpath "$0")")/../support/tools.sh"
require_tools "imagemagick" convert compare
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$root/scripts/screenshots" "$build" "$scratch" >/dev/null
status=0
for name in title game table; do
  committed=$root/dist/screenshots/$name.png
  [ -f "$committed" ] || { echo "FAIL: dist/screenshots/$name.png is missing"; status=1; continue; }
  # compare prints the count of differing pixels on standard error, and fails on sizes apart.
  differing=$(compare -metric AE "$committed" "$scratch/$name.png" null: 2>&1) || true
  if [ "$differing" != 0 ]; then
    echo "FAIL: dist/screenshots/$name.png is not what the game shows today ($differing pixels differ)"
    status=1
  fi
done
if [ "$status" != 0 ]; then
  echo "If the art or the game meant to change, run scripts/screenshots $build, look at the pictures and commit them."
  exit 1
fi
echo "ok: the three pictures are what scripts/screenshots makes"
