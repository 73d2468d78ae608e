// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/options.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace {

// Reads the runner's words into fresh options; the error is empty when they were taken.
platform::headless::Options ReadOptions(std::vector<const char*> words, std::string& error) {
  // The parser expects what main receives, with the program's own name at index 0, so the name
  // goes in front and a test lists only the words after it.
  words.insert(words.begin(), "krablo-headless");
  platform::headless::Options options;
  // The interface fills the local options while the words are read, so the call must come before
  // the return; of the result only the error text is kept.
  error = platform::ReadCommandLine(platform::headless::HeadlessInterface(options), static_cast<int>(words.size()),
                                    words.data())
              .error;
  return options;
}

TEST(Options, TheMachineIsConfiguredAsAsked) {
  std::string error;
  const auto options = ReadOptions({"--seed", "1234", "--display-code", "10", "--no-mouse", "--windows",
                                    "--until", "2s", "--script", "-", "--", "one", "--two"},
                                   error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(options.machine.time_of_day_ticks, 1234u);
  EXPECT_EQ(options.machine.display_code, 10);
  EXPECT_FALSE(options.machine.mouse);
  EXPECT_TRUE(options.machine.windows);
  // Seconds become timer clocks, so 2s is twice the timer's frequency.
  EXPECT_EQ(options.until, 2 * platform::kPitHz);
  EXPECT_EQ(options.script, "-");
  EXPECT_EQ(options.machine.command_line, (std::vector<std::string>{"one", "--two"}));
}

// Each case is read into fresh options, and the error must contain the offending word. An empty
// error contains none of these names, so a value wrongly taken fails the test too.
TEST(Options, BadValuesAreRefusedByName) {
  struct Case {
    std::vector<const char*> words;
    const char* named;
  };
  // Signs, leading blanks, hex and trailing letters are all refused rather than read in part, and
  // 256 is one more than a byte holds. The plain word is refused because no -- comes before it.
  for (const Case& c : {Case{{"--seed", "010x"}, "--seed"}, Case{{"--seed", "+5"}, "--seed"},
                        Case{{"--seed", " 5"}, "--seed"}, Case{{"--seed", "0x10"}, "--seed"},
                        Case{{"--seed", "1573040"}, "--seed"}, Case{{"--seed", "-1"}, "--seed"},
                        Case{{"--until", "5"}, "--until"}, Case{{"--display-code", "256"}, "--display-code"},
                        Case{{"--display-code", "None"}, "--display-code"}, Case{{"--trace"}, "--trace"},
                        Case{{"--script="}, "--script"}, Case{{"--audio", ""}, "--audio"},
                        Case{{"--trace", ""}, "--trace"}, Case{{"one"}, "one"}}) {
    std::string error;
    ReadOptions(c.words, error);
    EXPECT_NE(error.find(c.named), std::string::npos) << c.named << ": " << error;
  }
}

TEST(Options, EveryValueMayComeAfterAnEqualsSign) {
  std::string error;
  // Only the first equals sign splits a word, so the trace value is t=1. After -- nothing is split
  // or read as an option.
  const auto options = ReadOptions({"--seed=77", "--display-code=none", "--until=18t", "--script=s.txt",
                                    "--audio=a.wav", "--trace=t=1", "--", "--seed=5"},
                                   error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(options.machine.time_of_day_ticks, 77u);
  EXPECT_EQ(options.machine.display_code, platform::Video::kNoDisplayCombination);
  // The suffix t counts 65536 clocks each, so 18t is 1179648.
  EXPECT_EQ(options.until, 18u * 65536);
  EXPECT_EQ(options.script, "s.txt");
  EXPECT_EQ(options.audio, "a.wav");
  EXPECT_EQ(options.trace, "t=1");
  EXPECT_EQ(options.machine.command_line, (std::vector<std::string>{"--seed=5"}));
  ReadOptions({"--no-mouse=1"}, error);
  EXPECT_EQ(error, "--no-mouse takes no value, not '--no-mouse=1'");
}

TEST(Options, TheHelpNamesEveryKeyAScriptMayUse) {
  platform::headless::Options options;
  const std::string help = platform::UsageText(platform::headless::HeadlessInterface(options));
  const size_t start = help.find("(case matters):\n");
  ASSERT_NE(start, std::string::npos) << help;
  // 16 is the length of the marker with its line end, and the list runs from there to the next
  // blank line.
  std::istringstream listed(help.substr(start + 16, help.find("\n\n", start) - start - 16));
  std::vector<std::string_view> names;
  std::vector<std::string> words{std::istream_iterator<std::string>(listed), {}};
  // The names are views into the strings of words, which must stay unchanged until the comparison.
  // The order of the keys counts as well.
  for (const std::string& word : words) names.push_back(word);
  EXPECT_EQ(names, platform::KeyNames());
}

TEST(Options, NumbersAreDecimal) {
  std::string error;
  // Read as octal, 010 would give 8; the leading zero must not change the base.
  const auto options = ReadOptions({"--seed", "010", "--display-code", "none"}, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(options.machine.time_of_day_ticks, 10u);
  EXPECT_EQ(options.machine.display_code, platform::Video::kNoDisplayCombination);
}

}  // namespace
