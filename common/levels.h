// SPDX-License-Identifier: GPL-3.0-or-later
// The Levels of a game, 0 the slowest and kHighestLevel the fastest, each with its name. The
// play keeps the Level, the title screen sets the one a game starts at, the score file stores
// the one a game reached.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr uint8_t kHighestLevel = 9;
inline constexpr size_t kLevelCount = size_t{kHighestLevel} + 1;
