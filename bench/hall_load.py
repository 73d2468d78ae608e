#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Loads a real krablo-hall on SQLite over the loopback address and prints what it serves.

usage: bench/hall_load.py [BUILD_DIR] [--clients 1,4,16] [--seconds S] [--submissions N] [--whole-games]
                         [--scratch DIR]

For each number of clients, S seconds of each: the mix (every client reads the board, and every
tenth of its requests is a new submission), then submissions alone, board reads alone, and
reads of a static file of the board's size from the same server. It prints the submissions
verified a second per core, the hall's CPU for each (its own and its runners') against the
runner's own for the same recordings, board and file reads a second with their p50/p99
latency, the board's latency in the mix, and the hall's VmRSS/VmHWM after N submissions in
all (10,000 by default).

The runner's own time is krablo-headless run as the verifier runs it: the same command line
and files, a fresh folder for each beside the hall's scratch folders (in DIR, by default in
/dev/shm as the hall's are), no environment, and as many at a time as the hall was verifying. Each session is a short one (about 10 s of machine
time) that differs by the name typed; with --whole-games, the recorded whole games of
tests/corpus (minutes of machine time each), each made a session of its own by a comment line."""
import argparse
import http.client
import itertools
import json
import os
import shutil
import string
import subprocess
import sys
import tempfile
import threading
import time

RECORDING = ("wait 2s\ntype {name}\npress Enter\nwait 3s\npress Esc\nwait 3s\npress Space\nwait 1s\n"
             "press Esc\nwait 1s\npress Esc\n")
CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "corpus")
BOARD = "/api/board?crush=off&limit=20"
TICKS = os.sysconf("SC_CLK_TCK")


def names():
    """Distinct names of letters: a, b, ..., z, aa, ab, ..."""
    for length in itertools.count(1):
        for letters in itertools.product(string.ascii_lowercase, repeat=length):
            yield "".join(letters)


def short_sessions():
    for name in names():
        yield RECORDING.format(name=name)


def whole_games():
    """The corpus's recorded games in turn, each with a comment line that makes it new."""
    games = sorted(os.path.join(CORPUS, f) for f in os.listdir(CORPUS) if f.endswith(".krs"))
    texts = [open(game).read() for game in games]
    for n in itertools.count():
        yield texts[n % len(texts)] + f"# session {n}\n"


class Hall:
    def __init__(self, build, site, data, scratch):
        self.verifiers = os.cpu_count()
        self.process = subprocess.Popen(
            [os.path.join(build, "krablo-hall"), "--data", data, "--site", site, "--listen", "127.0.0.1:0",
             "--rate", "1000000", "--queue", "64", "--verifiers", str(self.verifiers), "--scratch", scratch],
            stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if "serving" not in line:
            raise SystemExit("krablo-hall did not start: " + line)
        self.port = int(line.rsplit(":", 1)[1].strip(" /\n"))

    def cpu_seconds(self):
        """The hall's own CPU time and its waited-for runners', in seconds."""
        with open(f"/proc/{self.process.pid}/stat") as f:
            fields = [int(x) / TICKS for x in f.read().rsplit(")", 1)[1].split()[11:15]]
        return fields[0] + fields[1], fields[2] + fields[3]

    def memory(self):
        with open(f"/proc/{self.process.pid}/status") as f:
            return {k: v.strip() for k, v in (line.split(":", 1) for line in f) if k in ("VmRSS", "VmHWM")}

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class Client:
    def __init__(self, port):
        self.connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)

    def request(self, method, path, body=None):
        """The status, the body and the seconds it took."""
        started = time.perf_counter()
        headers = {"Content-Type": "application/json"} if body else {}
        self.connection.request(method, path, body, headers)
        response = self.connection.getresponse()
        payload = response.read()
        return response.status, payload, time.perf_counter() - started


def percentile(sorted_values, fraction):
    return sorted_values[min(len(sorted_values) - 1, int(fraction * len(sorted_values)))] * 1000


def run_clients(port, clients, seconds, work):
    """Runs `work(client, index)` in `clients` threads until `seconds` pass or it answers no
    status; the latencies it answers (None: not counted)."""
    latencies, failures, lock = [], [], threading.Lock()
    deadline = time.monotonic() + seconds

    def loop():
        client, mine, index = Client(port), [], 0
        while time.monotonic() < deadline:
            status, latency = work(client, index)
            index += 1
            if status is None:
                break
            if status >= 400:
                failures.append(status)
            if latency is not None:
                mine.append(latency)
        with lock:
            latencies.extend(mine)

    threads = [threading.Thread(target=loop) for _ in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if failures:
        raise SystemExit(f"{len(failures)} requests failed, first status {failures[0]}")
    return latencies


def submit_many(port, count, sessions, clients=16, most_seconds=900):
    """Sends `count` new sessions from `clients` clients, within `most_seconds`."""
    left, lock = [count], threading.Lock()

    def submit(client, _):
        with lock:
            if left[0] == 0:
                return None, None
            left[0] -= 1
            recording = next(sessions)
        return client.request("POST", "/api/sessions", json.dumps({"recording": recording}))[0], None

    run_clients(port, clients, most_seconds, submit)
    if left[0]:
        raise SystemExit(f"{left[0]} submissions not sent within {most_seconds} s")


def memory_file(name, text=""):
    fd = os.memfd_create(name)
    os.write(fd, text.encode())
    os.lseek(fd, 0, os.SEEK_SET)
    return fd


def replay_alone(build, recording, folder):
    """The CPU seconds of one krablo-headless replaying `recording` in `folder` as the verifier
    runs it: the recording on standard input, errors and games in memory."""
    files = [memory_file("recording", recording), memory_file("errors"), memory_file("games")]
    try:
        runner = subprocess.Popen([os.path.join(build, "krablo-headless"), "--script=-", "--until=14400s",
                                   f"--games=/proc/self/fd/{files[2]}"], cwd=folder, env={}, stdin=files[0],
                                  stdout=subprocess.DEVNULL, stderr=files[1], pass_fds=files[2:])
        _, status, usage = os.wait4(runner.pid, 0)
    finally:
        for fd in files:
            os.close(fd)
    runner.returncode = os.waitstatus_to_exitcode(status)
    if runner.returncode != 0:
        raise SystemExit(f"krablo-headless alone ended with status {runner.returncode}")
    return usage.ru_utime + usage.ru_stime


def runner_cpu(build, recordings, parent, at_once):
    """The CPU seconds krablo-headless itself takes to replay `recordings`, `at_once` at a time,
    each in a fresh folder in `parent`."""
    left, total, lock = list(recordings), [0.0], threading.Lock()

    def replay_some():
        while True:
            with lock:
                if not left:
                    return
                recording = left.pop()
            folder = tempfile.mkdtemp(dir=parent)
            try:
                seconds = replay_alone(build, recording, folder)
            finally:
                shutil.rmtree(folder)
            with lock:
                total[0] += seconds

    threads = [threading.Thread(target=replay_some) for _ in range(at_once)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return total[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--clients", default="1,2,4,8,16")
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--submissions", type=int, default=10000)
    parser.add_argument("--whole-games", action="store_true")
    parser.add_argument("--scratch", default="/dev/shm" if os.path.isdir("/dev/shm") else None)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    sessions = whole_games() if args.whole_games else short_sessions()
    sent = []
    with tempfile.TemporaryDirectory() as site, tempfile.TemporaryDirectory() as data, \
            tempfile.TemporaryDirectory(dir=args.scratch) as scratch:
        hall = Hall(args.build, site, data, os.path.join(scratch, "hall"))
        try:
            # A few games on the board, then a static file of the board's own size.
            first = Client(hall.port)
            for _ in range(20):
                first.request("POST", "/api/sessions", json.dumps({"recording": next(sessions)}))
            board_bytes = len(first.request("GET", BOARD)[1])
            with open(os.path.join(site, "same-size.json"), "w") as f:
                f.write("x" * board_bytes)
            print(f"board of {board_bytes} bytes; {os.cpu_count()} cores")

            taking = threading.Lock()  # a generator serves one thread at a time

            def submission():
                with taking:
                    recording = next(sessions)
                sent.append(recording)
                return json.dumps({"recording": recording})

            def mixed(client, index):
                if index % 10 == 9:
                    return client.request("POST", "/api/sessions", submission())[0], None
                status, _, latency = client.request("GET", BOARD)
                return status, latency

            def timed(path):
                return lambda client, _: client.request("GET", path)[::2]

            for clients in (int(n) for n in args.clients.split(",")):
                # The mix as players make it: what the board's readers wait meanwhile.
                mixed_reads = sorted(run_clients(hall.port, clients, args.seconds, mixed))
                # Submissions alone: the hall's CPU (its own and its runners') for each, against
                # the runner's own for the same recordings.
                (own, runners), submitted = hall.cpu_seconds(), len(sent)
                started = time.monotonic()
                run_clients(hall.port, clients, args.seconds,
                            lambda c, _: (c.request("POST", "/api/sessions", submission())[0], None))
                wall, (own_after, runners_after) = time.monotonic() - started, hall.cpu_seconds()
                own, runners = own_after - own, runners_after - runners
                cpu, verified = own + runners, len(sent) - submitted
                alone = os.path.join(scratch, "alone")
                os.makedirs(alone, exist_ok=True)
                own_each = runner_cpu(args.build, sent[submitted:], alone, min(clients, hall.verifiers)) / verified
                # Board reads alone against a static file of the same size.
                reads = sorted(run_clients(hall.port, clients, args.seconds, timed(BOARD)))
                static = sorted(run_clients(hall.port, clients, args.seconds, timed("/same-size.json")))
                rate, static_rate = len(reads) / args.seconds, len(static) / args.seconds
                print(f"{clients:2} clients: {verified / cpu / os.cpu_count():6.2f} verified/s per core "
                      f"({verified / wall:6.1f}/s), {cpu / verified * 1000:.2f} ms CPU each against the runner's "
                      f"{own_each * 1000:.2f} ms (+{(cpu / verified / own_each - 1) * 100:.0f} %; the hall "
                      f"{own / verified * 1000:.2f}, its runners {runners / verified * 1000:.2f}); "
                      f"board {rate:6.0f}/s p50 {percentile(reads, .5):.2f} p99 {percentile(reads, .99):.2f} ms, "
                      f"static {static_rate:6.0f}/s p50 {percentile(static, .5):.2f} "
                      f"p99 {percentile(static, .99):.2f} ms ({rate / static_rate * 100:.0f} %); "
                      f"mixed with submissions, board p50 {percentile(mixed_reads, .5):.2f} "
                      f"p99 {percentile(mixed_reads, .99):.2f} ms")

            submit_many(hall.port, max(0, args.submissions - len(sent) - 20), sessions)
        finally:
            memory = hall.memory()
            print(f"after {args.submissions} submissions: VmRSS {memory['VmRSS']}, VmHWM {memory['VmHWM']}")
            hall.stop()


if __name__ == "__main__":
    sys.exit(main())
