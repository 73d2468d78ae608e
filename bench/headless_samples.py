#!/usr/bin/env python3
"""How fast the headless runner gets through machine time while samples play: the sample
handler then runs 22,096 times a second.

Usage: bench/headless_samples.py [BUILD_DIR] [RUNS]

Each run starts the program with Esc waiting in the keyboard buffer: it plays the start-up
jingle (1.28 s), reads the Esc in its title phase and leaves with the exit sound (0.65 s), so
that almost all of its machine time is sample playback. The machine time is where the trace
says the program exited. Runs without and with --audio (the speaker rendered to 48 kHz PCM);
prints the median speed of each as a multiple of real time, first over the whole run and then
over what comes after start-up: a run switched off at 1 ms of machine time (the process
starting, the assets built, the machine powered on) is timed as well and its median taken
off each run's wall time, so that the second figure is the rate while samples play."""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(binary, work, audio):
    trace = os.path.join(work, "trace")
    options = ["--script", "-", "--trace", trace]
    if audio:
        options += ["--audio", os.path.join(work, "sound.wav")]
    start = time.perf_counter()
    subprocess.run([binary] + options, input=b"press Esc\n", stdout=subprocess.DEVNULL, check=True)
    wall = time.perf_counter() - start
    with open(trace) as lines:
        last = lines.read().splitlines()[-1]
    machine_ms, event = last.split(" ", 1)
    if event != "exit 0":
        sys.exit(f"unexpected end of the run: {last}")
    with open(trace) as lines:
        sample_ms = playing_ms(lines.read().splitlines())
    return float(machine_ms) / 1000, wall, sample_ms / 1000


def playing_ms(lines):
    """Machine time between each sample's start (channel 0 at 54) and its end."""
    total, started = 0.0, None
    for line in lines:
        ms, event = line.split(" ", 1)
        if event == "timer0 54":
            started = float(ms)
        elif event == "timer0 65536" and started is not None:
            total += float(ms) - started
            started = None
    return total


def start_up_wall(binary, runs):
    """The median wall time of a run that ends at 1 ms of machine time."""
    walls = []
    for _ in range(runs):
        start = time.perf_counter()
        status = subprocess.run([binary, "--until", "1ms"], stdout=subprocess.DEVNULL).returncode
        walls.append(time.perf_counter() - start)
        if status != 124:
            sys.exit(f"unexpected exit status {status} of the start-up run")
    return statistics.median(walls)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    binary = os.path.join(build, "krablo-headless")
    with tempfile.TemporaryDirectory() as work:
        start_up = start_up_wall(binary, runs)
        print(f"start-up: {start_up * 1000:.1f} ms wall (median)")
        for audio in (False, True):
            speeds, after_start = [], []
            for i in range(runs):
                machine, wall, playing = run_once(binary, work, audio)
                speeds.append(machine / wall)
                after_start.append(machine / max(wall - start_up, 1e-6))
            label = "with --audio" if audio else "without audio"
            print(f"{label}: {machine:.3f} s of machine time ({playing:.3f} s of it samples) in "
                  f"{wall * 1000:.1f} ms wall (last run); median {statistics.median(speeds):,.0f} x "
                  f"real time, {statistics.median(after_start):,.0f} x after start-up")


if __name__ == "__main__":
    main()
