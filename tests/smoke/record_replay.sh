#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A game played in the real krablo on a virtual X display with --record, with keys, a held
# key and the mouse from xdotool, ended by Esc, its look at the filled board cut short by a
# key, and the window's close on the high-score table; the recording then replays on
# krablo-headless to the picture the window last showed and the same score file, and in the
# window at eight times real speed to the same console output and score file.
# Usage: record_replay.sh KRABLO KRABLO_HEADLESS X_PROBE. Exit 77 (skipped) when a tool it
# needs is missing, except in CI (CI set): there it fails.
set -euo pipefail

krablo=${1:?usage: record_replay.sh KRABLO KRABLO_HEADLESS X_PROBE}
headless=${2:?usage: record_replay.sh KRABLO KRABLO_HEADLESS X_PROBE}
probe=${3:-}

# shellcheck source=virtual_display.sh
. "$(dirname "$(realpath "$0")")/virtual_display.sh"

for tool in Xvfb xdotool import convert compare; do
  command -v "$tool" >/dev/null || missing "$tool is missing (Debian: xvfb xdotool imagemagick)"
done
[ -x "$probe" ] || missing "krablo-x-probe was not built (Debian: libx11-dev, libxtst6)"
krablo=$(realpath "$krablo")
headless=$(realpath "$headless")
probe=$(realpath "$probe")

start_scratch krablo_pid xvfb_pid

new_display
xvfb_pid=$new_display_pid
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/system_leaks.supp"

finish() {
  await_krablo_end 30 "$1"
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
}

# 1. A game played and recorded.
start "$work/played" --record "$work/game.krs"
sleep 2  # the start-up sound (1.4 s) before the title
key() { xdotool key --window "$window" "$@"; sleep 0.3; }
key Return
sleep 2  # the game's start sound (1.6 s) before the first piece
for k in Left Left Up Right space Up shift+Left Right; do key "$k"; done
# Drops held short enough that the stack stays below the top, so that Esc ends the game.
xdotool keydown --window "$window" Down; sleep 0.5; xdotool keyup --window "$window" Down
xdotool key --window "$window" Up Left Left Right
xdotool keydown --window "$window" Right; sleep 0.8; xdotool keyup --window "$window" Right
xdotool keydown --window "$window" Down; sleep 0.5; xdotool keyup --window "$window" Down
xdotool mousemove --window "$window" 300 200 click 1
sleep 0.3
key Escape
sleep 3  # the board fills and the tombstone's sound plays; keys until its end are forgotten
key space  # ends the look, where the panel's walker moves
sleep 1.5  # the high-score table
import -window "$window" "$work/window.png"
"$probe" close "$window"
finish "the recorded game"
head -n1 "$work/game.krs" | grep -Eq '^seed [0-9]+$' || fail "the recording does not start with its seed"
tail -n2 "$work/game.krs" | grep -qx close || fail "the recording does not end with the window's close"
for command in down up move mousedown mouseup; do
  grep -q "^$command " "$work/game.krs" || fail "the recording holds no '$command'"
done
echo "ok: --record wrote $(grep -c '^at ' "$work/game.krs") moments of input, from its seed to the close"

# 2. On the headless runner. The panel's walker steps nine times a second, on the table too,
# so the window's picture, taken a moment before the close, is looked for among the frames
# the replay shows in the last 1.5 s before it, one every 10 ms, and the close's own.
replay_headless() {
  mkdir -p "$1"
  (cd "$1" && "$headless" --script "$2" >stdout 2>stderr) || fail "krablo-headless failed on $2: $(cat "$1/stderr")"
}
# The recording with those shots put in before its close, and one of the board as the Esc that
# ends the game comes.
awk '
  /^at / { time = substr($2, 1, length($2) - 2) + 0; held = $0; next }
  $0 == "close" {
    for (t = time - 1500; t < time; t += 10) if (t > last) printf "at %.4fms\nshot frame-%05.0f.png\n", t, t
    print held; print "shot frame-last.png"; print; held = ""; next
  }
  { if (held != "") { print held; last = time; held = "" } }
  $0 == "down Esc" && !board { print "shot board.png"; board = 1 }
  { print }
' "$work/game.krs" >"$work/with-shots.krs"
# A signature of each picture's pixels; true if the window's is among those of DIR's frames.
signature() { identify -format '%#\n' "$@"; }
# (grep reads them all: with -q it would stop early, and pipefail would count that as a failure)
shown_in() { signature "$1"/frame-*.png | grep -x "$(signature "$work/window-small.png")" >/dev/null; }
replay_headless "$work/headless" "$work/with-shots.krs"
convert "$work/window.png" -sample '320x200!' "$work/window-small.png"
shown_in "$work/headless" || fail "the window's last picture is none of the headless replay's frames before the close"
cmp -s "$work/played/stdout" "$work/headless/stdout" || fail "the headless replay's console output differs"
cmp -s "$work/played/KRABLO.HST" "$work/headless/KRABLO.HST" || fail "the headless replay saved another score file"
echo "ok: krablo-headless replays the recording to the window's last picture and score file"
# Its seed is what makes it that run: without it the pieces are others.
grep -v '^seed ' "$work/with-shots.krs" >"$work/seedless.krs"
replay_headless "$work/seedless" "$work/seedless.krs"
[ -f "$work/headless/board.png" ] || fail "the recording holds no Esc that ends the game"
cmp -s "$work/headless/board.png" "$work/seedless/board.png" && fail "the same board without the recording's seed"
echo "ok: without its seed the replay shows another game"

# 3. In the window, eight times faster than it was played.
started=$(date +%s%N)
start "$work/window-replay" --replay "$work/game.krs" --speed 8
finish "the window's replay"
took=$((($(date +%s%N) - started) / 1000000))
cmp -s "$work/played/stdout" "$work/window-replay/stdout" || fail "the window's replay wrote another console output"
cmp -s "$work/played/KRABLO.HST" "$work/window-replay/KRABLO.HST" || fail "the window's replay saved another score file"
[ "$took" -lt 8000 ] || fail "the replay at 8 x took $took ms"
echo "ok: krablo --replay --speed 8 plays it in $took ms to the same end"
