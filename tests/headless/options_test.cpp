#include "platform/headless/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the runner's words into fresh options; the error is empty when they were taken.
platform::headless::Options ReadOptions(std::vector<const char*> words, std::string& error) {
  words.insert(words.begin(), "krablo-headless");
  platform::headless::Options options;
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
  EXPECT_EQ(options.until, 2 * platform::kPitHz);
  EXPECT_EQ(options.script, "-");
  EXPECT_EQ(options.machine.command_line, (std::vector<std::string>{"one", "--two"}));
}

TEST(Options, BadValuesAreRefusedByName) {
  struct Case {
    std::vector<const char*> words;
    const char* named;
  };
  for (const Case& c : {Case{{"--seed", "010x"}, "--seed"}, Case{{"--seed", "+5"}, "--seed"},
                        Case{{"--seed", " 5"}, "--seed"}, Case{{"--seed", "0x10"}, "--seed"},
                        Case{{"--seed", "1573040"}, "--seed"}, Case{{"--seed", "-1"}, "--seed"},
                        Case{{"--until", "5"}, "--until"}, Case{{"--display-code", "256"}, "--display-code"},
                        Case{{"--display-code", "None"}, "--display-code"}, Case{{"--trace"}, "--trace"},
                        Case{{"one"}, "one"}}) {
    std::string error;
    ReadOptions(c.words, error);
    EXPECT_NE(error.find(c.named), std::string::npos) << c.named << ": " << error;
  }
}

TEST(Options, NumbersAreDecimal) {
  std::string error;
  const auto options = ReadOptions({"--seed", "010", "--display-code", "none"}, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(options.machine.time_of_day_ticks, 10u);
  EXPECT_EQ(options.machine.display_code, platform::Video::kNoDisplayCombination);
}

}  // namespace
