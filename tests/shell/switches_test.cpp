// SPDX-License-Identifier: GPL-3.0-or-later
// The scan of the command line for the two hidden switch words.
#include "shell/switches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "common/game_options.h"
#include "tests/support/headless_run.h"
#include "tests/support/switch_words.h"
#include "tests/support/test_machine.h"

namespace {

using krablo_test::FreeFreezeText;
using krablo_test::PlainPauseText;

struct Switches {
  int free_freeze;
  int plain_pause;
  bool operator==(const Switches&) const = default;
};

void PrintTo(const Switches& s, std::ostream* out) {
  *out << "free freeze " << s.free_freeze << ", plain pause " << s.plain_pause;
}

// The switches a program started with `words` finds, with both set beforehand so that the scan
// has to clear what it does not set.
Switches ScannedFrom(const std::vector<std::string>& words) {
  platform::MachineConfig config;
  config.command_line = words;
  krablo_test::TestHost host;
  platform::Machine machine(config, host);
  FreeFreezeSwitch = PlainPauseSwitch = 1;
  ScanSwitches();
  return {FreeFreezeSwitch, PlainPauseSwitch};
}

std::string WithCaseChangedAt(std::string word, size_t i) {
  const auto c = static_cast<unsigned char>(word[i]);
  word[i] = static_cast<char>(std::islower(c) ? std::toupper(c) : std::tolower(c));
  return word;
}

TEST(ScanSwitches, TheStoredFormsHoldAWordOfSixAndOneOfSevenCharactersThatCanBeTyped) {
  for (const std::string& word : {FreeFreezeText(), PlainPauseText()}) {
    for (char c : word) {
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << "a letter: the tail splits at blanks";
    }
  }
  EXPECT_EQ(FreeFreezeText().size(), 6u);
  EXPECT_EQ(PlainPauseText().size(), 7u);
}

TEST(ScanSwitches, EachWordSetsItsSwitchWhereverItStandsAndHowOftenItIsGiven) {
  const std::string f = FreeFreezeText(), p = PlainPauseText();
  struct Case {
    std::vector<std::string> words;
    Switches expected;
  };
  const Case cases[] = {
      {{}, {0, 0}},
      {{f}, {1, 0}},
      {{p}, {0, 1}},
      {{f, p}, {1, 1}},
      {{p, f}, {1, 1}},
      {{f, f}, {1, 0}},
      {{p, f, p, f}, {1, 1}},
      {{"--scale", "3", f, "level9"}, {1, 0}},
      {{"x", p}, {0, 1}},
      {{std::string(60, 'z'), p}, {0, 1}},
      {{"other", "words", "only"}, {0, 0}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& w : c.words) line += " [" + w + "]";
    EXPECT_EQ(ScannedFrom(c.words), c.expected) << "command line" << line;
  }
}

// Only the exact word counts: another case of one letter, the word with more around it, the
// word cut short, and a parameter over 40 characters, which is cut to 40 before the comparison.
TEST(ScanSwitches, ParametersThatAreNotExactlyAWordAreIgnored) {
  std::vector<std::string> near_misses;
  for (const std::string& word : {FreeFreezeText(), PlainPauseText()}) {
    for (size_t i = 0; i < word.size(); ++i) near_misses.push_back(WithCaseChangedAt(word, i));
    std::string upper = word;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    near_misses.push_back(upper);
    near_misses.push_back(word + "s");
    near_misses.push_back("-" + word);
    near_misses.push_back("/" + word);
    near_misses.push_back(word.substr(0, word.size() - 1));
    near_misses.push_back(word + std::string(40 - word.size(), 'x'));
    near_misses.push_back(word + std::string(41 - word.size(), 'x'));
    near_misses.push_back(std::string(41, word[0]));
  }
  near_misses.push_back(FreeFreezeText() + PlainPauseText());
  near_misses.push_back(PlainPauseText() + FreeFreezeText());
  for (const std::string& miss : near_misses) {
    EXPECT_EQ(ScannedFrom({miss}), (Switches{0, 0})) << "[" << miss << "]";
  }
  // Ignored without a word, and the scan goes on past them.
  EXPECT_EQ(ScannedFrom({WithCaseChangedAt(PlainPauseText(), 0), FreeFreezeText() + "s", PlainPauseText()}),
            (Switches{0, 1}));
}

// The program carries the words only scrambled: neither stands anywhere in the built program.
TEST(ScanSwitches, ThePlainWordsAreNowhereInTheProgram) {
  const std::vector<uint8_t> program = krablo_test::ReadFileBytes(KRABLO_HEADLESS_BINARY);
  ASSERT_GT(program.size(), 100000u);
  for (const std::string& word : {FreeFreezeText(), PlainPauseText()}) {
    EXPECT_EQ(std::search(program.begin(), program.end(), word.begin(), word.end()), program.end())
        << "the word of " << word.size() << " characters";
  }
}

}  // namespace
