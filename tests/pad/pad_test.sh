#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A virtual game pad plays the script on the window host's input: its pictures must be those
# the headless runner shows for the same keys, and differ from a game left alone.
# Usage: pad_test.sh KRABLO_PAD_CHECK KRABLO_HEADLESS SCRIPT
set -euo pipefail
check=$(realpath "${1:?usage: pad_test.sh KRABLO_PAD_CHECK KRABLO_HEADLESS SCRIPT}")
headless=$(realpath "$2")
script=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/../smoke/system_leaks.supp"
mkdir "$work/pad" "$work/keys" "$work/still"
(cd "$work/pad" && "$check" "$script")
(cd "$work/keys" && "$headless" --script "$script" --until 10s >/dev/null) || [ $? -eq 124 ]
# The same times, the keys after the one that starts the game left out.
sed -e 's/^press \(Up\|Right\)$/wait 40ms/' "$script" >"$work/still.script"
(cd "$work/still" && "$headless" --script "$work/still.script" --until 10s >/dev/null) || [ $? -eq 124 ]
cmp "$work/pad/moved.png" "$work/keys/moved.png" || { echo "FAIL: the pad's game differs from the keyboard's"; exit 1; }
if cmp -s "$work/pad/moved.png" "$work/still/moved.png"; then
  echo "FAIL: the pad's A and d-pad changed nothing"
  exit 1
fi
echo "ok: A turns and the d-pad moves the piece as Up and Right do"
