// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden switch words given on the program's real command line, in whole runs on the
// headless machine.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/switch_words.h"

namespace {

using krablo_test::FreeFreezeText;
using krablo_test::HeadlessResult;
using krablo_test::PlainPauseText;
using krablo_test::ReadWholeFile;
using krablo_test::RunHeadless;
using krablo_test::TraceLines;

// The game is on from about 3.7 s: the start-up sound, a key on the title, the game's sound.
constexpr char kStartGame[] = "wait 2s\npress Enter\nwait 2.5s\n";

std::string Capitalised(std::string word) {
  word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
  return word;
}

TEST(SwitchWords, TabPausesWithTwoBeepsOnlyWithThePlainPauseWord) {
  struct Case {
    std::vector<std::string> words;
    bool plain_pause;
  };
  const Case cases[] = {
      {{"--scale", PlainPauseText(), "2"}, true},
      {{FreeFreezeText(), PlainPauseText()}, true},
      {{Capitalised(PlainPauseText())}, false},
      {{PlainPauseText() + PlainPauseText()}, false},
      {{FreeFreezeText()}, false},
  };
  for (const Case& c : cases) {
    const std::string name = "case " + std::to_string(&c - cases);
    const HeadlessResult run = RunHeadless(std::string(kStartGame) + "press Tab\nwait 1s\npress Esc\nwait 1s\n" +
                                               krablo_test::kQuitGameAndLeave,
                                           {"--seed", "4242"}, c.words);
    ASSERT_EQ(run.status, 0) << name;
    // The program's own mode switches: graphics at start-up, text for the exit message.
    const std::vector<std::string> modes = TraceLines(run, "mode");
    const std::vector<std::string> beeps = TraceLines(run, "tone 2982");
    if (c.plain_pause) {
      EXPECT_EQ(modes, (std::vector<std::string>{"mode 13", "mode 3"})) << name << ": no text screen";
      EXPECT_EQ(beeps.size(), 2u) << name;
    } else {
      EXPECT_EQ(modes, (std::vector<std::string>{"mode 13", "mode 3", "mode 13", "mode 3"})) << name << ": the boss screen";
      EXPECT_EQ(beeps.size(), 0u) << name;
    }
    // Either way the Esc that resumed did not end the game: the second one did.
    EXPECT_EQ(TraceLines(run, "vector 9").size(), 4u) << name;
  }
}

struct Box {
  int x1, y1, x2, y2;
};
constexpr Box kScoreField = {45, 5, 107, 12};
constexpr Box kPlayArea = {115, 0, 204, 191};

std::string Region(const HeadlessResult& run, const std::string& dump, Box b) {
  const std::string bytes = ReadWholeFile(run.directory + "/" + dump);
  EXPECT_EQ(bytes.size(), 64000u + 768u) << dump;
  std::string pixels;
  for (int y = b.y1; y <= b.y2; ++y) pixels += bytes.substr(y * 320 + b.x1, b.x2 - b.x1 + 1);
  return pixels;
}

// A freeze is charged at once and holds the piece where Left would move it, unless the word
// of the free freeze was given.
TEST(SwitchWords, TheFreeFreezeWordMakesTheFreezeFreeAndLetsThePieceMove) {
  for (const bool free_freeze : {false, true}) {
    std::vector<std::string> words = {"-x"};
    if (free_freeze) words.push_back(FreeFreezeText());
    const HeadlessResult run = RunHeadless(std::string(kStartGame) +
                                               "dump before\npress Backspace\nwait 200ms\ndump frozen\n"
                                               "press Left\nwait 200ms\ndump moved\npress Backspace\nwait 200ms\n" +
                                               krablo_test::kQuitGameAndLeave,
                                           {"--seed", "4242"}, words);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(Region(run, "frozen", kScoreField) == Region(run, "before", kScoreField), free_freeze)
        << (free_freeze ? "free" : "charged");
    EXPECT_EQ(Region(run, "moved", kPlayArea) != Region(run, "frozen", kPlayArea), free_freeze)
        << (free_freeze ? "moved while frozen" : "held");
  }
}

}  // namespace
