#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real krablo on a virtual X display with --hall, against a real krablo-hall on loopback:
# a game played to its game over is ranked by the hall and on its board; with the hall down
# the game waits in the outbox, and goes at the next start; a hall that takes the connection
# but never answers costs the window's close two seconds at most, and the game waits. Then
# the day's game: two runs of one day record one seed and deal the same first pieces, the
# runs of two days different ones.
# Usage: hall_smoke.sh KRABLO KRABLO_HALL KRABLO_HEADLESS X_PROBE. Exit 77 (skipped) when a
# tool it needs is missing, except in CI (CI set): there it fails.
set -euo pipefail

krablo=${1:?usage: hall_smoke.sh KRABLO KRABLO_HALL KRABLO_HEADLESS X_PROBE}
hall=${2:?usage: hall_smoke.sh KRABLO KRABLO_HALL KRABLO_HEADLESS X_PROBE}
headless=${3:?usage: hall_smoke.sh KRABLO KRABLO_HALL KRABLO_HEADLESS X_PROBE}
probe=${4:-}

# shellcheck source=virtual_display.sh
. "$(dirname "$(realpath "$0")")/virtual_display.sh"

for tool in Xvfb xdotool curl cmp; do
  command -v "$tool" >/dev/null || missing "$tool is missing (Debian: xvfb xdotool curl)"
done
[ -x "$probe" ] || missing "krablo-x-probe was not built (Debian: libx11-dev, libxtst6)"
krablo=$(realpath "$krablo")
hall=$(realpath "$hall")
headless=$(realpath "$headless")
probe=$(realpath "$probe")

start_scratch krablo_pid hall_pid xvfb_pid

new_display
xvfb_pid=$new_display_pid
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/system_leaks.supp:print_suppressions=0"
export XDG_STATE_HOME="$work/state"
outbox="$XDG_STATE_HOME/krablo/outbox"

# A hall of its own in DIR on a free loopback port, as `hall_url`; a sanitizer build of the
# runner maps more memory than a hall allows its replays.
start_hall() {
  mkdir -p "$1"
  "$hall" --data "$1" --runner "$headless" --verify-memory 0 --listen 127.0.0.1:0 >"$1/stdout" 2>"$1/stderr" &
  hall_pid=$!
  for _ in $(seq 100); do
    hall_url=$(sed -n 's|^krablo-hall: serving \(http://[^ ]*\)/$|\1|p' "$1/stdout")
    [ -n "$hall_url" ] && return
    sleep 0.1
  done
  fail "krablo-hall did not start: $(cat "$1/stderr")"
}
stop_hall() {
  kill -CONT "$hall_pid" 2>/dev/null || true
  kill "$hall_pid"
  wait "$hall_pid" || true
  hall_pid=
}
# The hall's all-time board of CrushMode off.
board() { curl -sf "$hall_url/api/board?crush=off"; }

# A game from the title to its game over: a drop, then Esc.
play_to_game_over() {
  sleep 2  # the start-up sound before the title
  xdotool key --window "$window" Return
  sleep 2  # the game's start sound before the first piece
  xdotool keydown --window "$window" Down; sleep 0.5; xdotool keyup --window "$window" Down
  xdotool key --window "$window" Escape
}
# Waits up to $3 seconds for the line $2 (a regular expression) on DIR's standard error.
await_line() {
  for _ in $(seq "$(($3 * 10))"); do
    grep -Eq "$2" "$1/stderr" && return
    sleep 0.1
  done
  fail "no line '$2' after $3 s; krablo said: $(cat "$1/stderr")"
}
# Closes the window and waits for krablo's end, within $1 seconds; `took` is how long in ms.
close_window() {
  local began
  began=$(date +%s%N)
  "$probe" close "$window"
  await_krablo_end "$1" "the window's close"
  took=$((($(date +%s%N) - began) / 1000000))
  [ "$code" -eq 0 ] || fail "krablo ended with $code"
}
outbox_entries() { find "$outbox" -maxdepth 1 -type f -name '*.json' 2>/dev/null | wc -l; }

# 1. The hall up: the game is ranked, on the board, and nothing waits.
start_hall "$work/hall-1"
start "$work/up" --hall "$hall_url"
play_to_game_over
await_line "$work/up" '^krablo: the hall ranks your game 1st on the CrushMode off board \([0-9]+ points\)$' 60
close_window 10
points=$(sed -n 's/.*(\([0-9]*\) points)$/\1/p' "$work/up/stderr")
board | grep -q "\"score\":$points[,}]" || fail "the board lacks the game of $points points: $(board)"
[ "$(outbox_entries)" -eq 0 ] || fail "a game waits in the outbox though the hall took it"
echo "ok: the hall ranks the window's game ($points points) and shows it on its board"

# 2. The hall down: the game waits in the outbox, the player's alone.
stop_hall
start "$work/down" --hall "$hall_url"
play_to_game_over
await_line "$work/down" "^krablo: the hall cannot be reached \(.*\); the game waits in $outbox\$" 20
close_window 10
[ "$(outbox_entries)" -eq 1 ] || fail "the outbox holds $(outbox_entries) games, not 1"
[ "$(stat -c %a "$outbox"/*.json)" = 600 ] || fail "the outbox's file is not the player's alone"
echo "ok: with the hall down the game waits in the outbox"

# 3. The next start with the hall up: the outbox goes, and is empty.
start_hall "$work/hall-2"
start "$work/next" --hall "$hall_url"
await_line "$work/next" '^krablo: a game of an earlier run: the hall ranks your game 1st on the CrushMode off board' 60
close_window 10
[ "$(outbox_entries)" -eq 0 ] || fail "the outbox still holds $(outbox_entries) games"
board | grep -q '"rank":1' || fail "the new hall's board lacks the game from the outbox: $(board)"
echo "ok: the next start sends the outbox to the hall, and empties it"

# 4. A hall that never answers: the close waits two seconds at most, and the game waits.
kill -STOP "$hall_pid"
start "$work/silent" --hall "$hall_url"
play_to_game_over
sleep 1
close_window 6
[ "$took" -lt 4000 ] || fail "the close took $took ms with the hall silent"
grep -q "^krablo: the hall did not answer in time; the game waits in $outbox\$" "$work/silent/stderr" ||
  fail "no word of the game left in the outbox: $(cat "$work/silent/stderr")"
[ "$(outbox_entries)" -eq 1 ] || fail "the outbox holds $(outbox_entries) games, not 1"
stop_hall
echo "ok: with the hall silent the window closes in $took ms, and the game waits"

# 5. The day's game: its seed from the day alone, and the pieces from the seed.
record_day() {
  start "$work/$1" --record "$work/$1.krs" "${@:2}"
  close_window 10
  head -n1 "$work/$1.krs"
}
first=$(record_day first-of-day --day 2026-12-30)
second=$(record_day second-of-day --day 2026-12-30)
next_day=$(record_day next-day --day 2026-12-31)
today=$(record_day today --daily)
named_today=$(record_day named-today --day "$(date -u +%F)")
[ "$first" = "$second" ] || fail "two runs of one day record '$first' and '$second'"
[ "$first" != "$next_day" ] || fail "the next day's game has the same $first"
[ "$today" = "$named_today" ] || fail "--daily records '$today', today's --day '$named_today'"
# The first pieces each seed deals, as the same keys see them on the headless runner, which
# is switched off (124) a moment after its shot.
first_pieces() {
  mkdir -p "$work/pieces-$1"
  printf '%s\nat 2500ms\ndown Enter\nat 2600ms\nup Enter\nat 5000ms\nshot board.png\n' "$2" >"$work/pieces-$1/run.krs"
  local status=0
  (cd "$work/pieces-$1" && "$headless" --script run.krs --until 6s >stdout 2>stderr) || status=$?
  [ "$status" -eq 124 ] || fail "krablo-headless ended with $status: $(cat "$work/pieces-$1/stderr")"
}
first_pieces first "$first"
first_pieces second "$second"
first_pieces next "$next_day"
cmp -s "$work/pieces-first/board.png" "$work/pieces-second/board.png" || fail "one day's runs deal other first pieces"
cmp -s "$work/pieces-first/board.png" "$work/pieces-next/board.png" && fail "two days' runs deal the same first pieces"
echo "ok: one day's runs record $first and deal the same pieces; the next day's $next_day, other pieces"
