// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script/escaped_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::script {
namespace {

TEST(Readable, ShowsLettersAsTheyAreAndAllElseAsEscapes) {
  const std::pair<std::string, std::string> cases[] = {
      {"seed", "seed"},
      {"Zo\xC3\xAB \xE2\x82\xAC", "Zo\xC3\xAB \xE2\x82\xAC"},
      {"\xEF\xBB\xBF" "seed", "<byte order mark>seed"},
      {"a\xC3", "a\\xC3"},                          // the first byte of a letter, cut off
      {"\xAB", "\\xAB"},                            // a letter's last byte alone
      {"\xC0\xAF", "\\xC0\\xAF"},                   // a slash in too long a form
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},          // a surrogate
      {"\xC2\x85", "\\xC2\\x85"},                   // a control code of UTF-8's own
      {"\t\r\n\x01\x1B\x7F", "\\t\\r\\n\\x01\\x1B\\x7F"},
      {std::string("a\0b", 3), "a\\x00b"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(Readable(text), shown) << shown;
}

TEST(EscapeWord, RefusesWhatItCannotHaveWritten) {
  for (const char* word : {"a\\", "\\x4", "\\xG1", "\\n", "a\\yb"}) {
    EXPECT_FALSE(UnescapeWord(word).has_value()) << word;
  }
  EXPECT_EQ(UnescapeWord("\\x41\\x6a\\\\"), "Aj\\");
  EXPECT_EQ(EscapeWord("a b#\"\\"), "a\\x20b\\x23\\x22\\\\");
}

}  // namespace
}  // namespace platform::script
