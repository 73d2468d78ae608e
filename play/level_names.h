// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the ten Levels, shown in the score box and by the title screen's level option.
#pragma once
#include <array>
#include <string_view>

#include "common/levels.h"

inline constexpr size_t kLevelNameMax = 15;  // characters

extern const std::array<std::string_view, kLevelCount> LevelNames;
