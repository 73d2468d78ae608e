#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The settings file of the real krablo: --write-config writes it once and never over it, a
# bad line ends the program with its line number, an unknown one only warns, the command line
# overrides it; then on a virtual X display a key moved by it (A to Left) reaches the machine
# as the PC key, and F12 saves the picture the window shows, in the pictures folder, without
# the game or the recording seeing the key.
# Usage: settings_smoke.sh KRABLO. Exit 77 (skipped) when a tool it needs is missing, except
# in CI (CI set): there it fails.
set -euo pipefail

krablo=${1:?usage: settings_smoke.sh KRABLO}

# shellcheck source=virtual_display.sh
. "$(dirname "$(realpath "$0")")/virtual_display.sh"

for tool in Xvfb xdotool import convert compare; do
  command -v "$tool" >/dev/null || missing "$tool is missing (Debian: xvfb xdotool imagemagick)"
done
krablo=$(realpath "$krablo")

start_scratch krablo_pid xvfb_pid
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_PICTURES_DIR="$work/shots"
unset XDG_DATA_HOME
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/system_leaks.supp"
conf="$XDG_CONFIG_HOME/krablo/krablo.conf"

# 1. The file written with its defaults, once.
"$krablo" --write-config >"$work/out" 2>&1 || fail "--write-config: $(cat "$work/out")"
grep -qx "krablo: wrote the settings file $conf" "$work/out" || fail "--write-config said: $(cat "$work/out")"
grep -qx "volume = 100" "$conf" || fail "the written file has no volume = 100"
echo "# mine" >>"$conf"
cp "$conf" "$work/mine"
code=0
"$krablo" --write-config >"$work/out" 2>&1 || code=$?
[ "$code" -eq 1 ] || fail "--write-config over a file ended with $code"
grep -q "is there already" "$work/out" || fail "--write-config over a file said: $(cat "$work/out")"
cmp -s "$conf" "$work/mine" || fail "--write-config changed a file that was there"
echo "ok: --write-config writes the defaults once and leaves a file that is there"

# 2. Lines good, bad and unknown, and the command line over them, seen through --keys.
printf '# moved keys\nkey.A = Left\ncolour = red\n' >"$conf"
"$krablo" --keys >"$work/keys" 2>"$work/err" || fail "--keys: $(cat "$work/err")"
grep -qx "key.A = Left" "$work/keys" || fail "--keys does not show A on Left"
grep -qx "key.Left = Left" "$work/keys" || fail "--keys does not show Left where it was"
grep -q "line 3: unknown setting 'colour'" "$work/err" || fail "no warning for the unknown line: $(cat "$work/err")"
"$krablo" --keys --set key.A=Space 2>/dev/null | grep -qx "key.A = Space" || fail "--set does not override the file"
printf 'scale = 2\n\nvolume = loud\n' >"$conf"
code=0
"$krablo" >"$work/out" 2>&1 || code=$?
[ "$code" -eq 2 ] || fail "a bad line ended the program with $code"
grep -q "krablo.conf line 3: volume = loud: " "$work/out" || fail "the bad line is not named: $(cat "$work/out")"
code=0
"$krablo" --config "$work/none.conf" >"$work/out" 2>&1 || code=$?
[ "$code" -eq 2 ] && grep -q "cannot read the settings file" "$work/out" || fail "a missing --config file: $code $(cat "$work/out")"
echo "ok: a bad line ends with code 2 and its number, an unknown one warns, the command line overrides"

# 3. In the window: A moved to Left, and F12.
printf 'key.A = Left\nscale = 2\n' >"$conf"
new_display
xvfb_pid=$new_display_pid
(cd "$work" && exec "$krablo" --record "$work/game.krs" >"$work/stdout" 2>"$work/stderr") &
krablo_pid=$!
window=$(timeout 20 xdotool search --sync --name "^KRABLO$" | head -n1) || fail "no window: $(cat "$work/stderr")"
sleep 2  # the start-up sound before the title
key() { xdotool key --window "$window" "$@"; sleep 0.3; }
key Return
sleep 2  # the game's start sound before the first piece
key a
# The text page stands still: the shot is of the picture the window shows then.
key Tab
sleep 0.5
import -window "$window" "$work/before.png"
key F12
import -window "$window" "$work/after.png"
xdotool key --window "$window" Escape
sleep 0.3
kill -TERM "$krablo_pid"
await_krablo_end 20 "SIGTERM"

grep -qx "down Left" "$work/game.krs" || fail "the moved A did not reach the machine as Left: $(grep -c '^down' "$work/game.krs") downs"
grep -q "^down A$" "$work/game.krs" && fail "A reached the machine as A"
grep -q "F12" "$work/game.krs" && fail "the recording holds F12"
echo "ok: A moved to Left reaches the machine as Left, as the recording shows"

shots=("$XDG_PICTURES_DIR"/krablo-*.png)
[ "${#shots[@]}" -eq 1 ] && [ -f "${shots[0]}" ] || fail "not one screenshot in $XDG_PICTURES_DIR: $(ls "$XDG_PICTURES_DIR" 2>&1)"
name=$(basename "${shots[0]}")
[[ "$name" =~ ^krablo-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.png$ ]] || fail "the screenshot is named $name"
grep -qx "krablo: screenshot saved as ${shots[0]}" "$work/stderr" || fail "F12 did not say where: $(cat "$work/stderr")"
[ "$(identify -format '%wx%h' "${shots[0]}")" = "640x480" ] || fail "the shot is $(identify -format '%wx%h' "${shots[0]}")"
same_as() { [ "$(compare -metric AE "${shots[0]}" "$1" null: 2>&1)" = "0" ]; }
same_as "$work/before.png" || same_as "$work/after.png" || fail "the shot is not the picture the window showed"
echo "ok: F12 saved $name, the window's picture pixel for pixel"
