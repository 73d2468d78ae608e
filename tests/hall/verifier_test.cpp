// SPDX-License-Identifier: GPL-3.0-or-later
// The verifier's hold on its child, shown with stand-in runners that misbehave as a hostile or
// broken runner could: each is a shell script, run as the real runner would be.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "hall/verifier.h"
#include "tests/support/scratch_directory.h"

namespace {

// One finished game as the runner writes it, named by the shell word `name`.
const std::string kGameLine =
    R"(printf '{"name":"%s","score":7,"lines":0,"level":0,"crushed":0,"keys":0,"crush":"off",)"
    R"("start_level":0,"start_height":0,"started_ms":1,"ended_ms":2}\n' )";
// Where the runner is told to write its games (its third word is --games=FILE).
const std::string kGames = R"("${3#--games=}")";

class Verifier : public ::testing::Test {
 protected:
  // `body` as the runner's script, given the limits of a test.
  hall::VerifierLimits RunnerDoing(const std::string& body) {
    hall::VerifierLimits limits;
    limits.runner = scratch.File("runner");
    limits.scratch_parent = scratch.File("verify");
    limits.memory_mib = 0;
    limits.wall_seconds = 10;
    std::filesystem::create_directories(limits.scratch_parent);
    std::ofstream(limits.runner) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(limits.runner, std::filesystem::perms::owner_all);
    return limits;
  }

  static bool LeftNothingIn(const std::string& folder) { return std::filesystem::is_empty(folder); }

  // Replays the test's session with `limits`.
  hall::Verdict Verify(const hall::VerifierLimits& limits) const {
    std::string why;
    const std::optional<hall::Recording> recording = hall::Recording::Read(session.recording, why);
    if (!recording) ADD_FAILURE() << why;
    return recording ? hall::Verify(limits, session, *recording) : hall::Verdict{};
  }

  krablo_test::ScratchDirectory scratch;
  const hall::Session session{"wait 1s\nwait 2s\n", std::nullopt};
};

TEST_F(Verifier, GivesTheRunnerTheRecordingAloneAndReadsBackItsGames) {
  // Whatever the server's environment holds stays out of the replay.
  setenv("HALL_VERIFIER_PROBE", "+leaked", 1);
  const hall::VerifierLimits limits =
      RunnerDoing("while read line; do " + kGameLine + "\"$line${HALL_VERIFIER_PROBE-}\"; done >" + kGames +
                  "\n: >left-behind");
  const hall::Verdict verdict = Verify(limits);
  unsetenv("HALL_VERIFIER_PROBE");
  ASSERT_EQ(verdict.kind, hall::Verdict::Kind::Games) << verdict.message;
  ASSERT_EQ(verdict.games.size(), 2u);
  EXPECT_EQ(verdict.games[0].name, "wait 1s");
  EXPECT_EQ(verdict.games[1].name, "wait 2s");
  EXPECT_EQ(verdict.games[1].score, 7);
  EXPECT_TRUE(LeftNothingIn(limits.scratch_parent)) << "the run's folder goes with what it wrote there";
}

TEST_F(Verifier, GivesTheRunnerItsFilesWhenTheServerHasNoStandardInputOrOutput) {
  const hall::VerifierLimits limits = RunnerDoing("read line; echo \"krablo-headless: $line\" >&2; exit 2");
  const int kept_input = dup(0), kept_output = dup(1);
  close(0);
  close(1);
  const hall::Verdict verdict = Verify(limits);
  dup2(kept_input, 0);
  dup2(kept_output, 1);
  close(kept_input);
  close(kept_output);
  EXPECT_EQ(verdict.kind, hall::Verdict::Kind::BadRecording);
  EXPECT_EQ(verdict.message, "wait 1s") << "the recording in, the runner's words out";
}

TEST_F(Verifier, JudgesARunnerByItsStatusAndItsFirstWords) {
  const struct {
    std::string body;
    hall::Verdict::Kind kind;
    std::string message;
  } cases[] = {
      {"echo 'krablo-headless: line 3: no such key' >&2; echo more >&2; exit 2", hall::Verdict::Kind::BadRecording,
       "line 3: no such key"},
      // Switched off after the last input's grace: a session sent at a game over ends so.
      {kGameLine + "Ann >" + kGames + "; exit 124", hall::Verdict::Kind::Games, ""},
      {"exit 124", hall::Verdict::Kind::BadRecording, "the recording finishes no game"},
      {"exit 0", hall::Verdict::Kind::BadRecording, "the recording finishes no game"},
      {"exit 3", hall::Verdict::Kind::Failed, "the replay failed (status 3)"},
  };
  for (const auto& c : cases) {
    const hall::Verdict verdict = Verify(RunnerDoing(c.body));
    EXPECT_EQ(verdict.kind, c.kind) << c.body;
    EXPECT_EQ(verdict.message, c.message) << c.body;
  }
}

TEST_F(Verifier, StopsARunnerThatGoesPastALimit) {
  const std::string kLine = std::string(1000, 'x');
  const struct {
    std::string body;
    long cpu_seconds;
    long wall_seconds;
    std::string message;
  } cases[] = {
      // What it writes is held in the server's memory: a file's limit bounds it.
      {"while :; do echo " + kLine + "; done >" + kGames, 60, 10, "the replay went past its limits"},
      {"while :; do echo " + kLine + "; done >&2", 60, 10, "the replay went past its limits"},
      {"while :; do :; done", 1, 10, "the replay used up its CPU time"},
      {"exec /bin/sleep 30", 60, 1, "the replay took too long"},
  };
  for (const auto& c : cases) {
    hall::VerifierLimits limits = RunnerDoing(c.body);
    limits.cpu_seconds = c.cpu_seconds;
    limits.wall_seconds = c.wall_seconds;
    const hall::Verdict verdict = Verify(limits);
    EXPECT_EQ(verdict.kind, hall::Verdict::Kind::LimitReached) << c.body.substr(0, 40);
    EXPECT_EQ(verdict.message, c.message) << c.body.substr(0, 40);
    EXPECT_TRUE(LeftNothingIn(limits.scratch_parent)) << c.body.substr(0, 40);
  }
}

}  // namespace
