// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/settings_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Checks the reader of the settings text, which yields numbered name and value pairs or the first
// line at fault. Lines flattens each pair to "number name=value", so that one comparison covers
// numbering, trimming and section prefixes.
std::vector<std::string> Lines(const SettingsText& read) {
  std::vector<std::string> lines;
  for (const SettingLine& line : read.lines) lines.push_back(std::to_string(line.line) + " " + line.name + "=" + line.value);
  return lines;
}

TEST(SettingsTextTest, NamesAndValuesComeTrimmedWithTheirLineNumbers) {
  // Names under [keys] get the prefix "key." and those under [ pads ] get "pad.". Only the first
  // equals sign splits a line, an empty value is kept, and the last line needs no newline.
  const SettingsText read = ReadSettingsText(
      "# a comment\n"
      "\n"
      "  scale = 3  \r\n"
      "; another comment\n"
      "data-dir =\n"
      "key.Left Shift=Esc\n"
      "[keys]\n"
      "A = Left = too\n"
      "[ pads ]\n"
      "B = Space");
  EXPECT_FALSE(read.error);
  EXPECT_EQ(Lines(read), (std::vector<std::string>{"3 scale=3", "5 data-dir=", "6 key.Left Shift=Esc",
                                                   "8 key.A=Left = too", "10 pad.B=Space"}));
}

TEST(SettingsTextTest, TheFirstLineThatIsNoSettingIsNamedByItsNumber) {
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"scale = 2\nfullscreen\n", 2},
      {"\n\n= 4\n", 3},
      {"[keys\nA = Left\n", 1},
      {"[]\n", 1},
      {"[two words]\n", 1},
      {"scale = 2\n[keys]\nA = Left\nB\nC = D\n", 4},
  };
  for (const auto& c : cases) {
    const SettingsText read = ReadSettingsText(c.text);
    // This has to stop the test, as the lines below read through the error.
    ASSERT_TRUE(read.error) << c.text;
    EXPECT_EQ(read.error->line, c.line) << c.text;
    EXPECT_FALSE(read.error->message.empty());
  }
}

TEST(SettingsTextTest, AnEmptyTextHasNoSettings) {
  for (const char* text : {"", "\n", "# only a comment", "\n\n   \n"}) {
    const SettingsText read = ReadSettingsText(text);
    EXPECT_FALSE(read.error) << text;
    EXPECT_TRUE(read.lines.empty()) << text;
  }
}

}  // namespace
}  // namespace platform
