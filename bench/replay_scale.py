#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How the time and memory of a replay grow with its length: a recording of N mouse moves,
one a millisecond, played in the window at --speed 100, and a script of N moves all on one
instant played by the headless runner. Both should grow linearly with N.

Usage: bench/replay_scale.py [BUILD_DIR ...] [--sizes N,N,...] [--timeout SECONDS]

For each build (default: build) and each N (default 10000,40000,160000) prints the CPU
seconds (user and system), the wall seconds and the peak memory of the run. The window runs
on the DISPLAY there is, or on a virtual X display of its own (Xvfb) when none is set; its
sound goes nowhere. A run past the timeout (default 120 s) is ended and shown as such."""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SPEED = 100


def window_recording(n):
    lines = ["seed 0"]
    for i in range(n):
        lines.append(f"at {1000 + i}.0000ms")
        lines.append(f"move {10 + i % 300} {10 + i % 180}")
    lines.append(f"at {2000 + n}.0000ms")
    lines.append("close")
    return "\n".join(lines) + "\n"


def same_instant_script(n):
    moves = "".join(f"move {10 + i % 300} {10 + i % 180}\n" for i in range(n))
    return "seed 0\nat 1000ms\n" + moves + "close\n"


def measure(command, folder, timeout, environment=None):
    """(cpu seconds, wall seconds, peak MB, what ended it) of one run of `command` in `folder`.
    GNU time runs it, so that its peak memory is its own: a process forked from this one
    would count this one's memory as its own."""
    figures = os.path.join(folder, "figures")
    process = subprocess.Popen(["/usr/bin/time", "-o", figures, "-f", "%U %S %e %M %x"] + command, cwd=folder,
                               env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        return float("nan"), timeout, float("nan"), f"  (ended at the {timeout:.0f} s timeout)"
    with open(figures) as file:
        user, system, wall, peak_kb, code = file.read().split()[-5:]
    mark = f"  (exit status {code})" if code != "0" else ""
    return float(user) + float(system), float(wall), int(peak_kb) / 1024, mark


def start_display():
    """A virtual X display, when none is set: (environment, the Xvfb process or None)."""
    environment = dict(os.environ, SDL_AUDIODRIVER="dummy")
    if environment.get("DISPLAY"):
        return environment, None
    if shutil.which("Xvfb") is None:
        sys.exit("no DISPLAY and no Xvfb to make one")
    number = 90 + os.getpid() % 500
    xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    environment["DISPLAY"] = f":{number}"
    return environment, xvfb


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("builds", nargs="*", default=["build"])
    parser.add_argument("--sizes", default="10000,40000,160000")
    parser.add_argument("--timeout", type=float, default=120)
    args = parser.parse_args()
    sizes = [int(n) for n in args.sizes.split(",")]
    environment, xvfb = start_display()
    try:
        print(f"{'build':<28} {'run':<22} {'N':>7} {'cpu s':>8} {'wall s':>8} {'peak MB':>8}")
        with tempfile.TemporaryDirectory() as folder:
            for build in args.builds:
                binaries = os.path.abspath(build)
                for n in sizes:
                    runs = [
                        ("window --speed 100", window_recording(n),
                         lambda path: [os.path.join(binaries, "krablo"), "--replay", path, "--speed", str(SPEED)]),
                        ("headless, one instant", same_instant_script(n),
                         lambda path: [os.path.join(binaries, "krablo-headless"), "--script", path]),
                    ]
                    for name, text, command in runs:
                        path = os.path.join(folder, "replay.krs")
                        with open(path, "w") as file:
                            file.write(text)
                        cpu, wall, peak, mark = measure(command(path), folder, args.timeout, environment)
                        print(f"{build:<28} {name:<22} {n:>7} {cpu:>8.2f} {wall:>8.2f} {peak:>8.1f}{mark}",
                              flush=True)
    finally:
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    main()
