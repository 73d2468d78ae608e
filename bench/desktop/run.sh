#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop host's costs on a virtual X display: time from start to the window, processor
# time while the title screen waits, while a game runs and while samples play (over the
# game's changing picture, and over a still one), peak memory, the time from a key
# press to the changed frame (with keys moved too), and what presenting costs through the window's surface and
# through SDL's OpenGL renderer.
# Usage: bench/desktop/run.sh [BUILD_DIR]   (default: build). Needs xvfb, xdotool.
set -euo pipefail

build=$(realpath "${1:-build}")
cmake --build "$build" --target krablo krablo-x-probe krablo-present-bench >/dev/null
krablo=$build/krablo
probe=$build/krablo-x-probe

# shellcheck source=../../tests/smoke/virtual_display.sh
. "$(dirname "$(realpath "$0")")/../../tests/smoke/virtual_display.sh"
start_scratch krablo_pid xvfb_pid
new_display
xvfb_pid=$new_display_pid

now_ms() { date +%s%3N; }

# utime + stime of a process, in clock ticks (fields 14 and 15 of /proc/PID/stat).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Percent of one core that krablo used over the next $1 seconds. The kernel counts in
# hundredths of a second, so the title is measured for as long as it stays the same screen, 25 s
# (it turns after 30 s), to read its few tenths of a percent finely; a game gets 10 s.
cpu_percent() {
  local before after
  before=$(cpu_ticks "$krablo_pid")
  sleep "$1"
  after=$(cpu_ticks "$krablo_pid")
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$1" \
    'BEGIN { printf "%.2f", 100 * t / hz / s }'
}

# Percent of one core that krablo used while five games began and were left at once: each
# plays its opening sound (1.63 s) and the click of Esc, so that sound plays for 82 % of the
# 10 seconds.
# Esc ends the game; the fill and the game-over sound play, a key ends the look at the board
# and another the high-score table, and the title screen is back.
leave_game() {
  xdotool key --window "$window" Escape
  sleep 2.5
  xdotool key --window "$window" space
  sleep 0.5
  xdotool key --window "$window" space
  sleep 0.5
}

# Nanoseconds that all of krablo's threads have run so far: finer than the clock ticks of
# utime and stime, for the few milliseconds a second of a short phase.
cpu_nanos() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { print n }'; }

# Percent of one core while a game's opening sound plays (1.63 s), from 0.1 s after Return for
# 1.4 s, over six games: the sample plays over a still picture but for the panel's icon, which
# steps about 9 times a second. The games are left between the measures, unmeasured.
opening_sound_cpu_percent() {
  local spent=0 before after
  for _ in 1 2 3 4 5 6; do
    xdotool key --window "$window" Return
    sleep 0.1
    before=$(cpu_nanos "$krablo_pid")
    sleep 1.4
    after=$(cpu_nanos "$krablo_pid")
    spent=$((spent + after - before))
    leave_game
  done
  awk -v ns="$spent" 'BEGIN { printf "%.2f", 100 * ns / 1e9 / (6 * 1.4) }'
}

samples_cpu_percent() {
  local before after began ended
  before=$(cpu_ticks "$krablo_pid")
  began=$(now_ms)
  for _ in 1 2; do
    xdotool key --window "$window" Return
    sleep 2
    leave_game
  done
  ended=$(now_ms)
  after=$(cpu_ticks "$krablo_pid")
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v ms="$((ended - began))" \
    'BEGIN { printf "%.2f", 100 * t / hz / (ms / 1000) }'
}

# Starts krablo with the given SDL audio driver and options and waits for its window; sets `window`.
start() {
  started=$(now_ms)
  local driver=$1
  shift
  (cd "$work" && SDL_AUDIODRIVER=$driver exec "$krablo" "$@" >/dev/null 2>&1) &
  krablo_pid=$!
  window=
  for _ in $(seq 2000); do
    window=$(xdotool search --onlyvisible --name '^KRABLO$' 2>/dev/null | head -n1) && [ -n "$window" ] && break
    sleep 0.01
  done
}

stop() {
  "$probe" close "$window"
  wait "$krablo_pid" || true
  krablo_pid=
}

echo "== krablo on Xvfb 1280x1024x24, $(nproc) cores; sound to SDL's dummy device"
start dummy
echo "start to window on screen:       $(($(now_ms) - started)) ms (looked for every 10 ms)"
sleep 2
echo "processor, title screen waiting: $(cpu_percent 25) % of one core (25 s)"
xdotool key --window "$window" Return
sleep 2
echo "processor, a game running:       $(cpu_percent 10) % of one core (10 s)"
# The board's columns on the 4x picture: x 115..205 of the screen; moves there come from keys.
"$probe" latency "$window" 20 460 0 364 960 Left Right | sed 's/^/key to changed frame: /' | tail -n1
leave_game
echo "processor, samples playing:      $(samples_cpu_percent) % of one core (two games begun and left, 11 s)"
echo "processor, a sample, still screen: $(opening_sound_cpu_percent) % of one core (six opening sounds, 1.4 s each)"
echo "peak memory:                     $(awk '/VmHWM/ { print $2, $3 }' "/proc/$krablo_pid/status")"
stop

echo "== the same without a sound device (the speaker is not rendered)"
start none
sleep 2
echo "processor, title screen waiting: $(cpu_percent 25) % of one core (25 s)"
xdotool key --window "$window" Return
sleep 2
echo "processor, a game running:       $(cpu_percent 10) % of one core (10 s)"
stop

echo "== keys moved by the settings file: A and D as Left and Right"
start dummy --set key.A=Left --set key.D=Right
sleep 2
xdotool key --window "$window" Return
sleep 2
"$probe" latency "$window" 20 460 0 364 960 a d | sed 's/^/key to changed frame: /' | tail -n1
stop

echo "== presenting 600 frames at 60 a second into a 1280 x 960 window"
"$build/krablo-present-bench" "$xvfb_pid" 600
