#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A soak of random input: random scripts over every key, the mouse, the window's close, odd
display codes, --windows and --no-mouse, each run twice on the headless runner, and every
failure kept with the script that replays it.

Usage: bench/soak.py [BUILD_DIR] [--minutes M] [--jobs N] [--first-seed S]

BUILD_DIR is a build with the sanitizers (default build-sanitize). Seeds S, S+1, ... are
tried for M minutes (default 10) on N processes at a time (default 3). Seed k makes one
case: the runner's options, its --seed and a script, all drawn from a generator seeded k.
A case fails on
  - a crash: an exit status other than 0 (the program left) and 124 (--until came);
  - a sanitizer's report on standard error;
  - a hang: a run still going past its wall-clock limit;
  - nondeterminism: the second run's exit status, standard output, trace, sound, shots or
    dumps not byte for byte the first's. The two runs fill new memory with different bytes,
    so that reading memory never written shows.
Each failure is kept in BUILD_DIR/soak-runs/failures/seed-K/: the script, the command that
replays it (replay.sh) and what each run left. The report gives the machine-hours covered
(each case's machine time once), the cases and runs, and the failures."""
import argparse
import concurrent.futures
import hashlib
import os
import random
import re
import shutil
import subprocess
import sys
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Keys the game reacts to during a game and on its title screen, drawn more often than the rest.
GAME_KEYS = ["Left", "Right", "Up", "Down", "Space", "Enter", "Backspace", "Tab", "Grave"]
# Characters `type` can type: printable ASCII but the comment sign.
TYPABLE = [chr(c) for c in range(0x20, 0x7F) if chr(c) != "#"]
# Display codes the video BIOS may report: the usual ones, the odd ones, any byte, and none.
DISPLAY_CODES = ["8", "7", "2", "1", "0", "4", "5", "11", "12", "255", "none"]
STROKE_SECONDS = 0.04  # a press, a typed character or a click without a time of its own
LATEST_SEED = 1573039  # the last BIOS tick of the day
SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak|Memory|Thread|UndefinedBehavior)Sanitizer|runtime error:")
# Two runs of a case fill new memory with different bytes.
MALLOC_FILLS = (0xBE, 0x11)


def key_names():
    """Every key the script can name, from the runner's own table."""
    with open(os.path.join(SOURCE, "platform", "keys.cpp"), encoding="utf-8") as source:
        table = source.read().split("kNamedKeys[] = {", 1)[1].split("};", 1)[0]
    return re.findall(r'\{"(\w+)",', table)


def pause(rng):
    """A wait between inputs: mostly short, now and then long enough for a game to go on alone."""
    draw = rng.random()
    if draw < 0.6:
        return f"{rng.randint(0, 200)}ms"
    if draw < 0.9:
        return f"{rng.randint(200, 3000)}ms"
    if draw < 0.99:
        return f"{rng.uniform(3, 60):.3f}s"
    return f"{rng.randint(60, 900)}s"


def seconds(time_word):
    return float(time_word[:-2]) / 1000 if time_word.endswith("ms") else float(time_word[:-1])


class Case:
    """One seed's options and script."""

    def __init__(self, seed, keys):
        rng = random.Random(seed)
        self.seed = seed
        options, words = self.draw_options(rng)
        self.lines, script_seconds = self.draw_script(rng, keys)
        self.until = script_seconds + rng.choice([0, 1, 30, 120])
        self.options = options + ["--until", f"{self.until:.3f}s"] + words

    @staticmethod
    def draw_options(rng):
        """The runner's options, and the program's command line after them."""
        options = ["--seed", str(rng.choice([0, LATEST_SEED, rng.randint(0, LATEST_SEED)]))]
        if rng.random() < 0.3:
            options += ["--display-code", rng.choice(DISPLAY_CODES + [str(rng.randint(0, 255))])]
        if rng.random() < 0.05:
            options.append("--windows")
        if rng.random() < 0.3:
            options.append("--no-mouse")
        words = []
        if rng.random() < 0.1:
            words = ["--", *rng.sample(["/X", "-c", "crush", "0", "99999", "A" * 100, "?"], rng.randint(1, 3))]
        return options, words

    @staticmethod
    def draw_script(rng, keys):
        """Lines until a drawn length of machine time; returns them and that time in seconds."""
        length = rng.choice([10, 60, 300, 600, 1800, 3600])
        elapsed, lines, saved, held = 0.0, [], 0, set()
        while elapsed < length:
            draw = rng.random()
            if draw < 0.45:
                hold = rng.randint(1, 2000)
                lines.append(f"press {rng.choice(GAME_KEYS)} {hold}ms")
                elapsed += hold / 1000
            elif draw < 0.55:
                lines.append(f"press {rng.choice(keys)}")
                elapsed += STROKE_SECONDS
            elif draw < 0.63:
                key = rng.choice(GAME_KEYS + keys)
                lines.append(f"{'up' if key in held else 'down'} {key}")
                held ^= {key}
            elif draw < 0.66:
                text = "".join(rng.choice(TYPABLE) for _ in range(rng.randint(1, 20))).strip() or "x"
                lines.append(f"type {text}")
                elapsed += len(text) * STROKE_SECONDS
            elif draw < 0.78:
                lines.append(f"move {rng.randint(0, 319)} {rng.randint(0, 199)}")
            elif draw < 0.86:
                lines.append(rng.choice(["click", "click left", "click right"]))
                elapsed += STROKE_SECONDS
            elif draw < 0.865:
                lines.append("press Esc")
                elapsed += STROKE_SECONDS
            elif draw < 0.89 and saved < 6:
                saved += 1
                lines.append(f"{rng.choice(['shot', 'dump'])} screen{saved}")
            elif draw < 0.892:
                lines.append("close")
            wait = pause(rng)
            lines.append(f"wait {wait}")
            elapsed += seconds(wait)
        ending = rng.random()
        if ending < 0.3:
            lines.append("close")
        elif ending < 0.6:
            lines += ["press Esc", "wait 3s", "press Esc", "wait 3s", "press Esc"]
        return lines, elapsed + 6 + 3 * STROKE_SECONDS


def digest(path):
    sha = hashlib.sha256()
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(1 << 20), b""):
            sha.update(block)
    return sha.hexdigest()


def machine_seconds(trace_path, until):
    """The machine time the run covered: to the program's exit, or to --until."""
    last = b""
    with open(trace_path, "rb") as trace:
        trace.seek(max(0, os.path.getsize(trace_path) - 4096))
        for line in trace:
            last = line
    words = last.split()
    if len(words) >= 2 and words[1] == b"exit":
        return float(words[0]) / 1000
    return until


def run_once(binary, case, directory, fill, wall_limit):
    """Runs the case in `directory`; returns what it left, each file by its digest."""
    os.makedirs(directory)
    with open(os.path.join(directory, "script"), "w", encoding="ascii") as script:
        script.write("\n".join(case.lines) + "\n")
    environment = dict(os.environ)
    environment["ASAN_OPTIONS"] = f"malloc_fill_byte={fill}:max_malloc_fill_size=1048576"
    command = [binary, "--script", "script", "--trace", "trace", "--audio", "audio.wav", *case.options]
    start = time.monotonic()
    try:
        done = subprocess.run(command, cwd=directory, env=environment, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=wall_limit)
        status, errors = done.returncode, done.stderr.decode(errors="replace")
        outputs = {"stdout": hashlib.sha256(done.stdout).hexdigest()}
        with open(os.path.join(directory, "stdout"), "wb") as out:
            out.write(done.stdout)
    except subprocess.TimeoutExpired:
        return {"hang": True, "wall": time.monotonic() - start}
    for name in sorted(os.listdir(directory)):
        if name not in ("script", "stdout"):
            outputs[name] = digest(os.path.join(directory, name))
    trace = os.path.join(directory, "trace")
    covered = machine_seconds(trace, case.until) if os.path.exists(trace) else 0
    return {"hang": False, "status": status, "errors": errors, "outputs": outputs,
            "machine": covered, "wall": time.monotonic() - start}


def judge(first, second):
    """What is wrong with the two runs of a case, or None."""
    for run in (first, second):
        if run["hang"]:
            return f"hang: still running after {run['wall']:.0f} s"
        if SANITIZER_REPORT.search(run["errors"]):
            return "sanitizer report: " + SANITIZER_REPORT.search(run["errors"]).group(0)
        if run["status"] not in (0, 124):
            return f"crash: exit status {run['status']}: {run['errors'].strip()[-300:]}"
    if first["status"] != second["status"]:
        return f"nondeterminism: exit status {first['status']} then {second['status']}"
    differ = sorted(name for name in set(first["outputs"]) | set(second["outputs"])
                    if first["outputs"].get(name) != second["outputs"].get(name))
    if differ:
        return "nondeterminism: " + ", ".join(differ) + " differ"
    return None


def try_case(binary, seed, runs_dir, failures_dir, keys):
    case = Case(seed, keys)
    # The sanitizer build runs about 30 times faster than real time; a tenth of it is a hang.
    wall_limit = 60 + case.until / 10
    work = os.path.join(runs_dir, f"seed-{seed}")
    shutil.rmtree(work, ignore_errors=True)
    runs = [run_once(binary, case, os.path.join(work, str(n)), fill, wall_limit)
            for n, fill in enumerate(MALLOC_FILLS, 1)]
    fault = judge(*runs)
    if fault:
        keep = os.path.join(failures_dir, f"seed-{seed}")
        shutil.rmtree(keep, ignore_errors=True)
        shutil.move(work, keep)
        shutil.copy(os.path.join(keep, "1", "script"), os.path.join(keep, "script"))
        with open(os.path.join(keep, "replay.sh"), "w", encoding="utf-8") as replay:
            options = " ".join(f"'{word}'" for word in case.options)
            replay.write(f"#!/bin/sh\n# {fault}\ncd \"$(dirname \"$0\")\" && exec {binary} --script script "
                         f"--trace trace --audio audio.wav {options}\n")
        os.chmod(os.path.join(keep, "replay.sh"), 0o755)
        for n, run in enumerate(runs, 1):
            with open(os.path.join(keep, f"stderr.{n}"), "w", encoding="utf-8") as errors:
                errors.write(run.get("errors", ""))
    else:
        shutil.rmtree(work, ignore_errors=True)
    covered = 0 if runs[0]["hang"] else runs[0]["machine"]
    return seed, fault, covered, sum(run["wall"] for run in runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build-sanitize")
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--first-seed", type=int, default=1)
    arguments = parser.parse_args()
    binary = os.path.abspath(os.path.join(arguments.build, "krablo-headless"))
    if not os.access(binary, os.X_OK):
        sys.exit(f"no runner at {binary}")
    soak_dir = os.path.abspath(os.path.join(arguments.build, "soak-runs"))
    runs_dir, failures_dir = os.path.join(soak_dir, "work"), os.path.join(soak_dir, "failures")
    shutil.rmtree(soak_dir, ignore_errors=True)
    os.makedirs(runs_dir)
    os.makedirs(failures_dir)
    keys = key_names()
    deadline = time.monotonic() + arguments.minutes * 60
    started = time.monotonic()
    cases, machine, busy, failures = 0, 0.0, 0.0, []
    seeds = iter(range(arguments.first_seed, sys.maxsize))
    with concurrent.futures.ProcessPoolExecutor(arguments.jobs) as pool:
        pending = {pool.submit(try_case, binary, next(seeds), runs_dir, failures_dir, keys)
                   for _ in range(arguments.jobs)}
        while pending:
            finished, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in finished:
                seed, fault, covered, wall = future.result()
                cases += 1
                machine += covered
                busy += wall
                if fault:
                    failures.append((seed, fault))
                    print(f"seed {seed}: {fault}\n  replay: {os.path.join(failures_dir, f'seed-{seed}', 'replay.sh')}",
                          flush=True)
                if time.monotonic() < deadline:
                    pending.add(pool.submit(try_case, binary, next(seeds), runs_dir, failures_dir, keys))
    shutil.rmtree(runs_dir, ignore_errors=True)
    elapsed = time.monotonic() - started
    print(f"cases {cases} (seeds {arguments.first_seed} to {arguments.first_seed + cases - 1}), "
          f"runs {2 * cases}, wall {elapsed / 60:.1f} min on {arguments.jobs} processes")
    print(f"machine-hours covered {machine / 3600:.2f} (run twice: {2 * machine / 3600:.2f}), "
          f"{2 * machine / busy:.1f} machine seconds a second of each process")
    print(f"failures {len(failures)}" + (f", kept in {failures_dir}" if failures else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
