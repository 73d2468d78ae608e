// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/level_names.h"

namespace {

constexpr std::array<std::string_view, kLevelCount> kNames = {
    "The Easiest", "Very Easy", "Children's", "Very Simple", "Still Simple",
    "Normal",      "Bit Harder", "More Harder", "Superman's", "God Mode",
};

constexpr bool AllFit() {
  for (std::string_view name : kNames) {
    if (name.size() > kLevelNameMax) return false;
  }
  return true;
}
static_assert(AllFit(), "a level name is kept in 15 characters");

}  // namespace

const std::array<std::string_view, kLevelCount> LevelNames = kNames;
