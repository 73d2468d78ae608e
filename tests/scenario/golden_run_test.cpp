// SPDX-License-Identifier: GPL-3.0-or-later
// The golden run: one seed and one script through a whole game on the headless machine (start,
// pieces moved, turned and dropped, the stack ending the game, Esc leaving the program). Its
// trace, with every event's machine time, and a hash of its last frame (the 64,000 pixels and
// the DAC) are kept in golden_run.txt beside this file. When a change moves the machine's
// timing or what it draws, this test fails and names the first line that moved.
//
// A change that is meant to move them (a new cost in the machine, walkers, sample playback)
// rewrites the file on purpose:
//
//     KRABLO_UPDATE_GOLDEN=1 build/tests/krablo-tests --gtest_filter='GoldenRun.*'
//
// and commits it with the reason in the commit message. Look at the diff first: every line
// that moved should be one the change explains.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/digest.h"
#include "tests/support/headless_run.h"

namespace {

using krablo_test::HashOf;
using krablo_test::HeadlessResult;
using krablo_test::ReadWholeFile;
using krablo_test::RunHeadless;

const char kGoldenFile[] = KRABLO_SOURCE_DIR "/tests/scenario/golden_run.txt";
const std::vector<std::string> kSeed = {"--seed", "1993"};
// Well after the game has ended and its table has come up, before the title screen takes over.
constexpr int kTableUp = 60000;

// Each piece: columns to move (negative to the left), then turns, then a drop held a while.
struct PiecePlay {
  int columns;
  int turns;
};
const PiecePlay kPieces[] = {{-3, 1}, {4, 0}, {-1, 2}, {2, 1}, {0, 3},
                             {-4, 0}, {3, 2}, {1, 1},  {-2, 0}, {0, 1}};

std::string GoldenScript() {
  std::string script = "wait 1s\npress Enter\nwait 1500ms\n";
  for (const PiecePlay& piece : kPieces) {
    const std::string key = piece.columns < 0 ? "Left" : "Right";
    for (int i = 0; i < std::abs(piece.columns); ++i) script += "press " + key + "\n";
    for (int i = 0; i < piece.turns; ++i) script += "press Up\n";
    script += "down Down\nwait 400ms\nup Down\nwait 300ms\n";
  }
  // The rest of the pieces fall where they enter until the stack ends the game (at about 42 s);
  // the look at the filled board and the table follow, and the table is left from.
  return script + "at " + std::to_string(kTableUp) + "ms\ndump last\n" + krablo_test::kLeaveFromTheTable;
}

// The file's text: the trace as the runner wrote it, then the last frame's hash.
std::string GoldenText(const HeadlessResult& run) {
  const std::string frame = "frame " + HashOf(ReadWholeFile(run.directory + "/last")) + "\n";
  return ReadWholeFile(run.directory + "/trace") + frame;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where two texts part, as a message that names the line.
std::string FirstDifference(const std::string& kept, const std::string& now) {
  const std::vector<std::string> a = Lines(kept), b = Lines(now);
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  const std::string was = i < a.size() ? a[i] : "(end)", is = i < b.size() ? b[i] : "(end)";
  return "line " + std::to_string(i + 1) + " was \"" + was + "\", is now \"" + is + "\" (" +
         std::to_string(a.size()) + " lines kept, " + std::to_string(b.size()) + " now)";
}

bool UpdateAsked() {
  const char* update = std::getenv("KRABLO_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

TEST(GoldenRun, TheWholeGameKeepsItsTimingAndItsLastFrame) {
  const HeadlessResult run = RunHeadless(GoldenScript(), kSeed);
  ASSERT_EQ(run.status, 0) << run.errors;
  // The run is a whole game: it began, and the stack ended it long before the table was left.
  const std::vector<std::string> keyboard = krablo_test::TraceLines(run, "vector 9");
  ASSERT_EQ(keyboard, (std::vector<std::string>{"vector 9 program", "vector 9 bios"}));
  for (size_t i = 0; i < run.trace.size(); ++i) {
    if (run.trace[i] == "vector 9 bios") {
      EXPECT_LT(run.trace_ms[i], kTableUp - 11000) << "the game ended by itself, its look too";
    }
  }
  ASSERT_EQ(run.trace.back(), "exit 0");

  const std::string now = GoldenText(run);
  if (UpdateAsked()) {
    std::ofstream(kGoldenFile, std::ios::binary) << now;
    std::printf("rewrote %s\n", kGoldenFile);
    return;
  }
  const std::string kept = ReadWholeFile(kGoldenFile);
  ASSERT_FALSE(kept.empty()) << kGoldenFile << " is missing; KRABLO_UPDATE_GOLDEN=1 writes it";
  EXPECT_TRUE(kept == now) << "the golden run moved: " << FirstDifference(kept, now) << "\nIf the "
                           << "change means it, rewrite " << kGoldenFile << " with "
                           << "KRABLO_UPDATE_GOLDEN=1 and give the reason in the commit message.";
}

}  // namespace
