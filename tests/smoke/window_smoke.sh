#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real krablo on a virtual X display: its window, its picture, a game started from the
# keyboard, Tab to the text page and back, a resize, full screen with Alt+Enter under a window
# manager (openbox, when there is one), and the ways it ends, each with exit code 0 and the
# exit message: the window's close, SIGTERM, Esc on the title screen, signals during the
# start-up and during the exit, the window destroyed by another program, its connection cut
# and its X server killed.
# Usage: window_smoke.sh KRABLO X_PROBE. Exit 77 (skipped) when a tool it needs is missing,
# except in CI (CI set), whose machine is set up to have them all: there it fails.
set -euo pipefail

krablo=${1:?usage: window_smoke.sh KRABLO X_PROBE}
probe=${2:-}

# shellcheck source=virtual_display.sh
. "$(dirname "$(realpath "$0")")/virtual_display.sh"

for tool in Xvfb xdotool import convert compare identify perl; do
  command -v "$tool" >/dev/null || missing "$tool is missing (Debian: xvfb xdotool imagemagick)" 77
done
[ -x "$probe" ] || missing "krablo-x-probe was not built (Debian: libx11-dev, libxtst6)" 77
krablo=$(realpath "$krablo")
probe=$(realpath "$probe")

start_scratch krablo_pid wm_pid doomed_xvfb_pid xvfb_pid

new_display
xvfb_pid=$new_display_pid
cp "$work/display" "$work/first_display"
export SDL_AUDIODRIVER=dummy
# The sanitizer build reports the suppressions it used on standard error, which the checks of
# what the program itself says there must not read as its own.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/system_leaks.supp:print_suppressions=0"
# SDL asks for a surface larger than memory at the sizes no surface can be had for: malloc says
# no, and a sanitizer build's malloc must say no as well rather than end the program.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1"

# Starts krablo in the work folder (its score file goes there), before its window is there.
launch() {
  (cd "$work" && exec "$krablo" "$@" >"$work/stdout" 2>"$work/stderr") &
  krablo_pid=$!
}

# Starts krablo and waits for its window.
start() {
  launch "$@"
  window=$(timeout 20 xdotool search --sync --name "^KRABLO$" | head -n1) || fail "no window titled KRABLO: $(cat "$work/stderr")"
  sleep 1
}

# Waits for krablo to end by itself, then checks its exit code and message.
expect_exit() {
  local how=$1
  await_krablo_end 10 "$how"
  [ "$code" -eq 0 ] || fail "$how: exit code $code; stderr: $(cat "$work/stderr")"
  [ "$(grep -c "Thank You for playing KRABLO... Dorvu" "$work/stdout")" = 1 ] || fail "$how: not one exit message"
  echo "ok: $how ends the program with code 0 and the exit message"
}

geometry() {
  xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }'
}

# The picture inside the window at WIDTHxHEIGHT+X+Y must be a 320 x 200 picture scaled by
# nearest neighbour: sampling it down and up again gives back every pixel.
expect_sharp() {
  local shot=$1 area=$2 size=${2%%+*} differ
  convert "$shot" -crop "$area" +repage "$work/picture.png"
  convert "$work/picture.png" -sample '320x200!' "$work/small.png"
  convert "$work/small.png" -sample "$size!" "$work/back.png"
  differ=$(compare -metric AE "$work/picture.png" "$work/back.png" null: 2>&1) || true
  [ "$differ" = "0" ] || fail "the picture in $area is not sharp: $differ pixels differ"
}

# The colour the window shows for pixel (X, Y) of the 320 x 200 picture, at 4 x 4.8.
colour_at() {
  local shot=$1 x=$2 y=$3
  convert "$shot" -format "%[pixel:p{$((x * 4 + 2)),$((y * 24 / 5 + 2))}]" info:
}

expect_colour() {
  local shot=$1 x=$2 y=$3 want=$4 what=$5 got
  got=$(colour_at "$shot" "$x" "$y")
  [ "$got" = "$want" ] || fail "$what: pixel ($x, $y) shows $got, not $want"
}

expect_black() {
  local shot=$1 area=$2 level
  level=$(convert "$shot" -crop "$area" +repage -format '%[fx:maxima]' info:)
  [ "$level" = "0" ] || fail "the bar at $area is not black"
}

# 1. The window at its default size, a game, the boss screen, a resize, and the window's close.
start
[ "$(geometry)" = "1280x960" ] || fail "the window is $(geometry), not 4 x 320 x 240 on a 1280 x 1024 desktop"
echo "ok: a window titled KRABLO of 1280 x 960"
# The title screen fades in once the start-up jingle has played: on a busy machine that may be
# a while after the window opened.
for _ in $(seq 50); do
  import -window "$window" "$work/start.png"
  [ "$(colour_at "$work/start.png" 0 0)" = "srgb(255,255,255)" ] && break
  sleep 0.2
done
expect_sharp "$work/start.png" 1280x960+0+0
# The frame's white corner and its grey face, through the game's palette (42 of 63 is 170),
# away from the middle of the screen, where the mouse pointer shows.
expect_colour "$work/start.png" 0 0 "srgb(255,255,255)" "the title frame"
expect_colour "$work/start.png" 60 60 "srgb(170,170,170)" "the title frame"
xdotool key --window "$window" Return
sleep 2
import -window "$window" "$work/game.png"
expect_sharp "$work/game.png" 1280x960+0+0
expect_colour "$work/game.png" 160 100 "srgb(0,0,0)" "the play area"
expect_colour "$work/game.png" 114 100 "srgb(85,85,85)" "the well's dark grey left edge"
colours=$(identify -format '%k' "$work/game.png")
[ "$colours" -ge 8 ] || fail "the game's screen shows only $colours colours"
echo "ok: Enter starts a game, shown sharp in $colours colours"
# Tab: the 80 x 25 text page (720 x 400) in the same 1280 x 960 picture; Esc: the game again.
text_colour() {
  convert "$1" -format "%[pixel:p{$(($2 * 1280 / 720 + 1)),$(($3 * 960 / 400 + 1))}]" info:
}
xdotool key --window "$window" Tab
sleep 1
import -window "$window" "$work/boss.png"
[ "$(text_colour "$work/boss.png" 350 170)" = "srgb(0,0,170)" ] || fail "Tab: no blue text page"
[ "$(text_colour "$work/boss.png" 5 395)" = "srgb(0,170,170)" ] || fail "Tab: no cyan bottom line"
xdotool key --window "$window" Escape
sleep 1
import -window "$window" "$work/returned.png"
expect_colour "$work/returned.png" 160 100 "srgb(0,0,0)" "the play area after Esc"
expect_colour "$work/returned.png" 114 100 "srgb(85,85,85)" "the well's edge after Esc"
echo "ok: Tab shows the text page in the window, Esc brings the game back"
xdotool windowsize "$window" 1000 1000
sleep 1
[ "$(geometry)" = "1000x1000" ] || fail "the window did not take the size 1000 x 1000"
import -window "$window" "$work/resized.png"
expect_sharp "$work/resized.png" 960x720+20+140
expect_black "$work/resized.png" 1000x140+0+0
expect_black "$work/resized.png" 1000x140+0+860
expect_black "$work/resized.png" 20x720+0+140
expect_black "$work/resized.png" 20x720+980+140
echo "ok: resized, the picture is 960 x 720 between black bars"
# Sizes that no surface can be had for: the window stays blank, says so once, and draws again
# at a size it can.
for size in "32000 32000" "32767 32767" "1000 1000"; do xdotool windowsize "$window" $size; sleep 1; done
import -window "$window" "$work/regained.png"
expect_sharp "$work/regained.png" 960x720+20+140
[ "$(grep -c "^krablo: the window cannot be drawn at its size" "$work/stderr")" = 1 ] ||
  fail "not one line on the window that cannot be drawn: $(cat "$work/stderr")"
echo "ok: at a size without a surface the window says so once, and draws again after"
"$probe" close "$window"
expect_exit "closing the window"

# 2. A signal from the terminal or the session; started with a sound device that is not there
# and a scale larger than the desktop, each said in one line of ours, none of the libraries'.
SDL_AUDIODRIVER=alsa AUDIODEV=/nonexistent start --scale 8
[ "$(geometry)" = "1280x960" ] || fail "--scale 8 on a 1280 x 1024 desktop opened at $(geometry)"
kill -TERM "$krablo_pid"
expect_exit "SIGTERM"
grep -vq "^krablo: no sound: \|^krablo: --scale 8 does not fit the desktop's 1280 x 1024: the window opens at scale 4$" \
  "$work/stderr" && fail "more than our own lines without a sound device: $(cat "$work/stderr")"
[ "$(wc -l <"$work/stderr")" = 2 ] || fail "not one line each for the scale and the sound: $(cat "$work/stderr")"
echo "ok: without a sound device and at too large a scale, one line of ours each"

# 3. Esc on the title screen. The program can be gone before xdotool sends the key's release.
start
xdotool key --window "$window" Escape 2>/dev/null || true
expect_exit "Esc on the title screen"

# 4. Signals at start-up: one that came before krablo could catch it (held back until then by
# the process that becomes krablo), and one the moment its handlers are in place, while SDL
# and the window start; two during the exit sound, which only cut it short.
(cd "$work" && exec perl -MPOSIX -e 'sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGTERM)) or die;
  kill "TERM", $$; exec @ARGV or die' "$krablo" >"$work/stdout" 2>"$work/stderr") &
krablo_pid=$!
expect_exit "SIGTERM before the program could catch it"

# True once process $1 catches SIGTERM (bit 15 of its caught signals).
catches_term() {
  local caught
  caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$caught" ] && (( 0x$caught & 0x4000 ))
}
launch
for _ in $(seq 2000); do
  catches_term "$krablo_pid" && break
  sleep 0.005
done
catches_term "$krablo_pid" || fail "krablo never caught SIGTERM"
kill -TERM "$krablo_pid"
expect_exit "SIGTERM during the start-up"

# The exit message comes before the exit sound, which plays for about 0.65 s.
start
xdotool key --window "$window" Escape
for _ in $(seq 500); do
  grep -q "Thank You" "$work/stdout" && break
  sleep 0.01
done
grep -q "Thank You" "$work/stdout" || fail "Esc on the title screen: no exit message after 5 s"
signalled=$(date +%s%N)
kill -TERM "$krablo_pid" || fail "krablo ended before the signal during its exit"
kill -HUP "$krablo_pid" 2>/dev/null || true
expect_exit "SIGTERM and SIGHUP during the exit"
waited=$((($(date +%s%N) - signalled) / 1000000))
[ "$waited" -lt 400 ] || fail "the signals during the exit did not cut it short: it took $waited ms"

# 5. The window destroyed by another program, during a game; the connection to the X server cut
# by it; the X server killed, on a display of its own.
start
xdotool key --window "$window" Return
sleep 1
xdotool windowclose "$window"
expect_exit "the window destroyed from outside"
grep -q "the window was destroyed" "$work/stderr" || fail "no word on the destroyed window: $(cat "$work/stderr")"

start
xdotool windowkill "$window"
expect_exit "the connection to the X server cut"

new_display
doomed_xvfb_pid=$new_display_pid
start
kill -KILL "$doomed_xvfb_pid"
expect_exit "the X server killed"
grep -q "lost the connection to the display" "$work/stderr" || fail "no word on the lost display: $(cat "$work/stderr")"
doomed_xvfb_pid=
export DISPLAY=":$(head -n1 "$work/first_display")"

# 6. Alt+Enter, which needs a window manager to grant full screen; Enter itself stays out of
# the game, which still waits on the title screen for the Esc that ends it.
command -v openbox >/dev/null || missing "Alt+Enter needs a window manager (Debian: openbox)" 0
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1
start
xdotool windowactivate --sync "$window"
xdotool key --window "$window" alt+Return
sleep 1
[ "$(geometry)" = "1280x1024" ] || fail "Alt+Enter: the window is $(geometry), not the whole screen"
import -window "$window" "$work/full.png"
expect_sharp "$work/full.png" 1280x960+0+32
expect_black "$work/full.png" 1280x32+0+0
expect_black "$work/full.png" 1280x32+0+992
xdotool key --window "$window" alt+Return
sleep 1
[ "$(geometry)" = "1280x960" ] || fail "Alt+Enter again: the window is $(geometry), not 1280 x 960"
echo "ok: Alt+Enter shows the picture on the whole screen between black bars, and again in the window"
xdotool key --window "$window" Escape 2>/dev/null || true
expect_exit "Esc after Alt+Enter"
