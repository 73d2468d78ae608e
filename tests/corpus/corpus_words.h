// SPDX-License-Identifier: GPL-3.0-or-later
// The game's command line of a corpus recording. A recording played with the plain-pause
// switch says so in a comment of its own, not by the word, which stands nowhere in the tree.
#pragma once
#include <string>
#include <vector>

#include "tests/support/switch_words.h"

namespace corpus_test {

inline constexpr char kPlainPauseNote[] = "# played with the plain-pause switch word";

inline std::vector<std::string> GameWords(const std::string& recording) {
  if (recording.find(std::string(kPlainPauseNote) + "\n") == std::string::npos) return {};
  return {krablo_test::PlainPauseText()};
}

}  // namespace corpus_test
