// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/switches.h"

#include <algorithm>
#include <span>
#include <string>

#include "common/game_options.h"
#include "platform/dos.h"
#include "scores/score_file.h"

const std::array<uint8_t, 1 + 6> FreeFreezeWord = {0x06, 0xB7, 0x9B, 0x69, 0x57, 0x3E, 0x60};
const std::array<uint8_t, 1 + 7> PlainPauseWord = {0x07, 0xA3, 0x8C, 0x75, 0x54, 0x23, 0x6D, 0xE8};

namespace {

using ScrambledParameter = std::array<uint8_t, 1 + kLongestName>;

// The parameter cut to 40 characters and scrambled as the stored words are: the length byte
// takes the first step of the key stream but is put back plain.
ScrambledParameter Scrambled(const std::string& parameter) {
  ScrambledParameter s{};
  const auto length = static_cast<uint8_t>(std::min<size_t>(parameter.size(), kLongestName));
  s[0] = length;
  std::copy_n(parameter.begin(), length, s.begin() + 1);
  Scramble(s.data(), SwitchKey.data(), size_t{length} + 1);
  s[0] = length;
  return s;
}

bool Matches(const ScrambledParameter& s, std::span<const uint8_t> word) {
  return s[0] == word[0] && std::equal(word.begin() + 1, word.end(), s.begin() + 1);
}

}  // namespace

void ScanSwitches() {
  FreeFreezeSwitch = 0;
  PlainPauseSwitch = 0;
  const int count = platform::ParamCount();
  for (int i = 1; i <= count; ++i) {
    const ScrambledParameter s = Scrambled(platform::ParamStr(i));
    if (Matches(s, FreeFreezeWord)) FreeFreezeSwitch = 1;
    if (Matches(s, PlainPauseWord)) PlainPauseSwitch = 1;
  }
}
