// SPDX-License-Identifier: GPL-3.0-or-later
// The same seed and the same script give the same run, bit for bit: screen, sound, trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace {

using krablo_test::ReadWholeFile;
using krablo_test::kQuitGameAndLeave;
using krablo_test::RunHeadless;

const std::string kGame =
    "wait 1500ms\npress Enter\nwait 2s\ndown Left\nwait 900ms\nup Left\npress Up\n"
    "down Down\nwait 300ms\nup Down\npress Right\nwait 2s\ndump screen\nshot screen.png\n" +
    std::string(kQuitGameAndLeave);

struct Outcome {
  std::string screen, picture, audio, output;
  std::vector<std::string> trace;
  std::vector<double> times;
};

Outcome Play(const std::string& seed, const std::string& first_line = "") {
  const auto run = RunHeadless(first_line + kGame, {"--seed", seed, "--audio", "sound.wav"});
  EXPECT_EQ(run.status, 0);
  return {ReadWholeFile(run.directory + "/screen"), ReadWholeFile(run.directory + "/screen.png"),
          ReadWholeFile(run.directory + "/sound.wav"), run.output, run.trace, run.trace_ms};
}

TEST(Determinism, TheSameSeedAndScriptGiveTheSameRun) {
  const Outcome first = Play("777");
  const Outcome second = Play("777");
  ASSERT_EQ(first.screen.size(), 64000u + 768u);
  EXPECT_EQ(first.screen, second.screen);
  EXPECT_EQ(first.picture, second.picture);
  EXPECT_GT(first.audio.size(), 44u);
  EXPECT_EQ(first.audio, second.audio);
  EXPECT_EQ(first.trace, second.trace);
  EXPECT_EQ(first.times, second.times);
  EXPECT_EQ(first.output, second.output);
}

TEST(Determinism, AnotherSeedDealsOtherPieces) {
  EXPECT_NE(Play("777").screen, Play("778").screen);
}

// A recording carries its seed in its first line, and that seed is the one the run takes.
TEST(Determinism, TheScriptsSeedLineStandsForTheOption) {
  const Outcome recorded = Play("0", "seed 777\n");
  EXPECT_EQ(recorded.screen, Play("777").screen);
  EXPECT_EQ(recorded.trace, Play("777").trace);
}

}  // namespace
