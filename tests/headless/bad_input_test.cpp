// SPDX-License-Identifier: GPL-3.0-or-later
// The runner against hostile input and failing files: it always ends, says what went wrong
// and why, and never blocks in open().
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/scratch_directory.h"

namespace {

using krablo_test::ReadWholeFile;
using krablo_test::RunProgram;

constexpr const char* kExitMessage = "Thank You for playing KRABLO... Dorvu\n";

TEST(BadInput, EachEndsTheRunWithStatusTwoAndSaysWhy) {
  struct Case {
    std::string setup;  // shell commands run first, in the run's directory
    std::vector<std::string> options;
    std::string message;
  };
  const std::string script_s = "--script";
  const Case cases[] = {
      {"", {script_s, "/dev/zero"}, "cannot read script /dev/zero: not a regular file"},
      {"mkfifo f;", {script_s, "f"}, "cannot read script f: not a regular file"},
      {"mkdir d;", {script_s, "d"}, "cannot read script d: Is a directory"},
      {"exec <.;", {script_s, "-"}, "script line 1: cannot read the script: Is a directory"},
      {"exec </dev/zero;", {script_s, "-"}, "script line 1: the script is not text: it holds the control code 0x00"},
      {"exec </dev/urandom;", {script_s, "-"}, "script line "},
      {"printf 'type %04100d\\n' 0 >s;", {script_s, "s"}, "script line 1: longer than 4096 characters"},
      {"printf 'wait 1s\\ntype a\\000b\\n' >s;", {script_s, "s"}, "script line 2: the script is not text"},
      {"printf 'wait 1s\\ndump /dev/full\\n' >s;", {script_s, "s"}, "cannot write /dev/full: not a regular file"},
      {"printf 'shot /dev/full\\n' >s;", {script_s, "s"}, "cannot write /dev/full: not a regular file"},
      {"mkfifo f; printf 'shot f\\n' >s;", {script_s, "s"}, "cannot write f: not a regular file"},
      {"printf 'wait 1s\\nshot no/x.png\\n' >s;", {script_s, "s"}, "cannot write no/x.png: No such file or directory"},
      {"", {"--trace", "/dev/full", "--until", "10s"}, "cannot write /dev/full: No space left on device"},
      {"", {"--audio", "/dev/full", "--until", "10s"}, "cannot write /dev/full: No space left on device"},
      {"", {"--trace", "no/trace"}, "cannot write no/trace: No such file or directory"},
  };
  for (const Case& c : cases) {
    const auto run = RunProgram(KRABLO_HEADLESS_BINARY, c.options, c.setup);
    EXPECT_EQ(run.status, 2) << c.setup << " " << c.message;
    EXPECT_NE(run.errors.find("krablo-headless: " + c.message), std::string::npos)
        << c.setup << "\n" << run.errors;
  }
}

// Starts krablo-headless in `directory` with `words`, its standard output on `out_fd` (and its
// standard input on `in_fd`, when one is given), its
// standard error in the file "stderr" there, and `blocked` signals held back until it lets
// them through itself. It runs in `directory` so that the score file it saves goes there too,
// not into the folder the tests were started from.
pid_t Spawn(const std::string& directory, std::vector<std::string> words, int out_fd, const sigset_t& blocked,
            int in_fd = -1) {
  words.insert(words.begin(), KRABLO_HEADLESS_BINARY);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addchdir_np(&files, directory.c_str());
  posix_spawn_file_actions_adddup2(&files, out_fd, STDOUT_FILENO);
  if (in_fd >= 0) posix_spawn_file_actions_adddup2(&files, in_fd, STDIN_FILENO);
  const std::string errors = directory + "/stderr";
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigmask(&attributes, &blocked);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

int ExitStatus(pid_t pid) {
  int raw = 0;
  waitpid(pid, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// Standard output to a pipe whose reader has left before the runner writes, and to a full device.
TEST(BadInput, AClosedOrFullStandardOutputIsAFailedWrite) {
  krablo_test::ScratchDirectory scratch;
  const std::string script = scratch.File("script");
  FILE* file = std::fopen(script.c_str(), "w");
  std::fputs("close\n", file);
  std::fclose(file);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  const std::pair<int, std::string> cases[] = {{ends[1], "Broken pipe"},
                                               {open("/dev/full", O_WRONLY), "No space left on device"}};
  sigset_t none;
  sigemptyset(&none);
  for (const auto& [out_fd, reason] : cases) {
    const pid_t pid = Spawn(scratch.path(), {"--script", script}, out_fd, none);
    close(out_fd);
    EXPECT_EQ(ExitStatus(pid), 2) << reason;
    EXPECT_NE(ReadWholeFile(scratch.File("stderr")).find("cannot write standard output: " + reason),
              std::string::npos);
  }
}

// A signal that comes before the program could be left is served once it can be: the exit
// message, the BIOS's vectors and text mode back, status 0.
TEST(Signals, AtStartUpEndTheProgramAsLeavingDoes) {
  const std::vector<std::vector<int>> cases = {{SIGTERM}, {SIGHUP}, {SIGQUIT}, {SIGINT}, {SIGTERM, SIGHUP}};
  for (const std::vector<int>& signals : cases) {
    krablo_test::ScratchDirectory scratch;
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) sigaddset(&blocked, signal);
    const std::string out = scratch.File("stdout");
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = Spawn(scratch.path(), {"--trace", scratch.File("trace"), "--until", "1000s"}, out_fd, blocked);
    close(out_fd);
    for (int signal : signals) kill(pid, signal);
    EXPECT_EQ(ExitStatus(pid), 0) << signals[0];
    EXPECT_EQ(ReadWholeFile(out), kExitMessage) << signals[0];
    const std::string trace = ReadWholeFile(scratch.File("trace"));
    EXPECT_NE(trace.find("mode 3\n"), std::string::npos);
    EXPECT_NE(trace.find("vector 8 bios\n"), std::string::npos);
    EXPECT_NE(trace.find("exit 0\n"), std::string::npos);
  }
}

// Actions without end on one instant, from a pipe, or a script file of a million lines that
// is still being read through: a SIGTERM ends the run at once all the same.
TEST(Signals, AreAnsweredAtOnceWhateverTheScriptHolds) {
  krablo_test::ScratchDirectory scratch;
  const std::string line = "move 5 5\n";
  const std::string big = scratch.File("big.krs");
  {
    std::string lines;
    for (int i = 0; i < 1000000; ++i) lines += line;
    std::FILE* file = std::fopen(big.c_str(), "w");
    std::fwrite(lines.data(), 1, lines.size(), file);
    std::fclose(file);
  }
  sigset_t none;
  sigemptyset(&none);
  for (const bool from_pipe : {true, false}) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Writes the same line into the pipe until the runner has gone.
    std::thread writer([write_end = ends[1], &line] {
      sigset_t pipe_signal;  // a write after the runner has gone fails, and ends this thread
      sigemptyset(&pipe_signal);
      sigaddset(&pipe_signal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
      while (write(write_end, line.data(), line.size()) > 0) {
      }
      close(write_end);
    });
    const int out_fd = open(scratch.File("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = Spawn(scratch.path(), {"--script", from_pipe ? "-" : big}, out_fd, none, ends[0]);
    close(out_fd);
    close(ends[0]);
    // Long before the script's end; and the moves taken until the close are answered as the
    // program leaves, so a later close measures them more than the close itself.
    usleep(100000);
    const auto signalled = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    // A runner that does not answer is ended after a while, so that the test ends too.
    int raw = 0;
    while (waitpid(pid, &raw, WNOHANG) == 0 && std::chrono::steady_clock::now() - signalled < std::chrono::seconds(5)) {
      usleep(1000);
    }
    const auto took = std::chrono::steady_clock::now() - signalled;
    if (kill(pid, SIGKILL) == 0) ExitStatus(pid);
    writer.join();
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    EXPECT_LT(took, std::chrono::milliseconds(100)) << (from_pipe ? "from a pipe" : "from a file");
    EXPECT_EQ(ReadWholeFile(scratch.File("stdout")), kExitMessage) << "the program was left as a close leaves it";
  }
}

TEST(Signals, ACloseAtTimeZeroStillRestoresTheMachine) {
  const auto run = krablo_test::RunHeadless("close\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kExitMessage);
  EXPECT_EQ(krablo_test::TraceLines(run, "vector 8").back(), "vector 8 bios");
  EXPECT_EQ(krablo_test::TraceLines(run, "mode").back(), "mode 3");
}

}  // namespace
