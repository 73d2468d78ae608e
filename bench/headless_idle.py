#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How fast the headless runner gets through machine time while the program idles with its
game tick running, and how much memory it takes.

Usage: bench/headless_idle.py [BUILD_DIR] [RUNS] [--audio]

Each run powers the machine on with no script: the program waits in its title phase, its
game tick interrupting 18.2 times a second, until --until switches the machine off after an
hour of machine time. Prints each run and the median speed as a multiple of real time."""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

MACHINE_SECONDS = 3600


def run_once(binary, extra):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    status = subprocess.run([binary, "--until", f"{MACHINE_SECONDS}s"] + extra,
                            stdout=subprocess.DEVNULL).returncode
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if status != 124:
        sys.exit(f"unexpected exit status {status}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def peak_memory_kib(binary):
    """The runner's own peak resident memory, from GNU time: the rusage of a child started
    from here would count this Python process too, whose pages the child holds until exec."""
    if not os.path.exists("/usr/bin/time"):
        return None
    result = subprocess.run(["/usr/bin/time", "-f", "%M", binary, "--until", f"{MACHINE_SECONDS}s"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(result.stderr.strip().splitlines()[-1])


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    binary = os.path.join(build, "krablo-headless")
    audio = "--audio" in sys.argv[3:]
    scratch = tempfile.TemporaryDirectory()
    extra = ["--audio", os.path.join(scratch.name, "sound.wav")] if audio else []
    speeds = []
    for i in range(runs):
        wall, cpu = run_once(binary, extra)
        speeds.append(MACHINE_SECONDS / wall)
        print(f"run {i + 1}: {MACHINE_SECONDS} s of machine time in {wall * 1000:.1f} ms wall "
              f"({cpu * 1000:.1f} ms CPU): {MACHINE_SECONDS / wall:,.0f} x real time")
    print(f"median: {statistics.median(speeds):,.0f} x real time")
    peak = peak_memory_kib(binary)
    if peak is None:
        print("peak memory: not measured (needs GNU time, Debian package time)")
    else:
        print(f"peak memory of the runner: {peak / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
