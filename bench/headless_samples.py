#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How fast the headless runner gets through machine time while samples play: the sample
handler then runs 22,096 times a second.

Usage: bench/headless_samples.py [BUILD_DIR] [RUNS]

Each run starts the program with Esc waiting in the keyboard buffer: it plays the start-up
jingle (1.28 s), reads the Esc in its title phase and leaves with the exit sound (0.65 s),
saving the score file, so that almost all of its machine time is sample playback. The machine
time is where the trace says the program exited. Runs without and with --audio (the speaker
rendered to 48 kHz PCM) and prints the median speed of each as a multiple of real time:

- over the whole run;
- after start-up: a run switched off at 1 ms of machine time (the process starting, the
  assets built, the machine powered on) is timed as well and its median taken off each run's
  wall time;
- while samples play: runs switched off at two times inside the start-up jingle, 10 ms after
  it starts and 10 ms before it ends, taking turns; the machine time between the two over the
  difference of their median wall times, and of their fastest. This leaves out the process,
  the title and the score file's save (whose wait for the disk is most of the rest of a run).

The program runs in a scratch folder, where it keeps its score file."""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def timed(binary, work, options, stdin=b"", expected=0):
    start = time.perf_counter()
    status = subprocess.run([binary] + options, input=stdin, cwd=work, stdout=subprocess.DEVNULL).returncode
    wall = time.perf_counter() - start
    if status != expected:
        sys.exit(f"unexpected exit status {status} of {' '.join(options)}")
    return wall


def audio_options(work, audio):
    return ["--audio", os.path.join(work, "sound.wav")] if audio else []


def whole_run(binary, work, audio):
    """The machine time and wall time of one run to the program's exit, and its samples' spans."""
    trace = os.path.join(work, "trace")
    options = ["--script", "-", "--trace", trace] + audio_options(work, audio)
    wall = timed(binary, work, options, stdin=b"press Esc\n")
    with open(trace) as lines:
        events = [line.split(" ", 1) for line in lines.read().splitlines()]
    machine_ms, event = events[-1]
    if event != "exit 0":
        sys.exit(f"unexpected end of the run: {machine_ms} {event}")
    return float(machine_ms) / 1000, wall, sample_spans(events)


def sample_spans(events):
    """Machine times in ms from each sample's start (channel 0 at 54) to its end."""
    spans, started = [], None
    for ms, event in events:
        if event == "timer0 54":
            started = float(ms)
        elif event == "timer0 65536" and started is not None:
            spans.append((started, float(ms)))
            started = None
    return spans


def walls_until(binary, work, ms, audio, runs):
    options = ["--until", f"{ms:.3f}ms"] + audio_options(work, audio)
    return [timed(binary, work, options, expected=124) for _ in range(runs)]


def report_whole_runs(binary, work, audio, runs, start_up):
    speeds, after_start = [], []
    for _ in range(runs):
        machine, wall, spans = whole_run(binary, work, audio)
        speeds.append(machine / wall)
        after_start.append(machine / max(wall - start_up, 1e-6))
    playing = sum(end - start for start, end in spans) / 1000
    print(f"  whole run: {machine:.3f} s of machine time ({playing:.3f} s of it samples) in "
          f"{wall * 1000:.1f} ms wall (last run); median {statistics.median(speeds):,.0f} x real time, "
          f"{statistics.median(after_start):,.0f} x after start-up")


def report_playing(binary, work, audio, runs, jingle):
    """The two stop times take turns, so that a change in the machine's load meets both."""
    first, last = jingle[0] + 10, jingle[1] - 10
    walls = {first: [], last: []}
    for _ in range(runs):
        for ms in (first, last):
            walls[ms] += walls_until(binary, work, ms, audio, 1)
    seconds = (last - first) / 1000
    for name, pick in (("medians", statistics.median), ("fastest runs", min)):
        extra = max(pick(walls[last]) - pick(walls[first]), 1e-6)
        print(f"  while samples play ({name}): {seconds * 1000:.0f} ms of machine time in "
              f"{extra * 1000:.2f} ms wall, {seconds / extra:,.0f} x real time")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    binary = os.path.abspath(os.path.join(build, "krablo-headless"))
    with tempfile.TemporaryDirectory() as work:
        start_up = statistics.median(walls_until(binary, work, 1, False, runs))
        print(f"start-up: {start_up * 1000:.1f} ms wall (median)")
        jingle = whole_run(binary, work, False)[2][0]
        for audio in (False, True):
            print("with --audio:" if audio else "without audio:")
            report_whole_runs(binary, work, audio, runs, start_up)
            report_playing(binary, work, audio, runs, jingle)


if __name__ == "__main__":
    main()
