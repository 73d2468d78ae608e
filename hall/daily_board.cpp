// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/daily_board.h"

#include "platform/daily_game.h"

namespace hall {

std::optional<int64_t> DayCountedFor(std::optional<uint32_t> seed, std::chrono::system_clock::time_point received) {
  if (!seed) return std::nullopt;
  const int64_t unix_seconds = std::chrono::duration_cast<std::chrono::seconds>(received.time_since_epoch()).count();
  const int64_t today = platform::DayOfUnixTime(unix_seconds);
  if (*seed == platform::DailyTimeOfDay(today)) return today;
  const int64_t into_today = unix_seconds - today * 86400;
  // Received at 00:30, into_today is 1800, under the 3600 seconds of grace, so yesterday's seed
  // still counts; at 01:00 exactly it no longer does. Today's seed is tried first at any hour.
  if (into_today < kDailyGrace.count() && *seed == platform::DailyTimeOfDay(today - 1)) return today - 1;
  return std::nullopt;
}

}  // namespace hall
