// SPDX-License-Identifier: GPL-3.0-or-later
// Which day's board a day's game counts on: the one whose seed it was played with, if it
// reached the hall that day, or in the first hour of the next (a game begun before midnight
// may end after it).
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

namespace hall {

inline constexpr std::chrono::seconds kDailyGrace = std::chrono::hours(1);

// The day (days since 1970-01-01 UTC) a day's game powered on at `seed` and received at
// `received` counts for; nullopt when it counts for none.
std::optional<int64_t> DayCountedFor(std::optional<uint32_t> seed, std::chrono::system_clock::time_point received);

}  // namespace hall
