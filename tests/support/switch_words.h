// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden switch words in plain text, made from the forms the program stores, so that the
// plain words stand nowhere in the sources.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "scores/score_file.h"
#include "shell/switches.h"

namespace krablo_test {

// Scrambling is its own inverse: the stored form scrambled again gives the plain word.
inline std::string PlainWord(std::span<const uint8_t> stored) {
  std::vector<uint8_t> bytes(stored.begin(), stored.end());
  Scramble(bytes.data(), SwitchKey.data(), bytes.size());
  return std::string(bytes.begin() + 1, bytes.end());
}

inline std::string FreeFreezeText() { return PlainWord(FreeFreezeWord); }
inline std::string PlainPauseText() { return PlainWord(PlainPauseWord); }

}  // namespace krablo_test
