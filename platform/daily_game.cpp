// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/daily_game.h"

#include <chrono>
#include <cstdio>

#include "platform/pc.h"

namespace platform {

// Converts between moments, day numbers and date texts, and mixes a day number into a power-on
// tick count. The day number, counted from 1970-01-01, is all the functions share; only Today
// reads the clock. Division truncates toward zero, so a negative remainder takes one more day off:
// -1 second has quotient 0 and remainder -1, which gives day -1.
int64_t DayOfUnixTime(int64_t unix_seconds) {
  constexpr int64_t kSecondsPerDay = 86400;
  const int64_t day = unix_seconds / kSecondsPerDay;
  return unix_seconds % kSecondsPerDay < 0 ? day - 1 : day;
}

int64_t Today() {
  using namespace std::chrono;
  return DayOfUnixTime(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

uint32_t DailyTimeOfDay(int64_t day) {
  // A 64-bit mix of the day number (the finaliser of SplitMix64), so that the seeds of two
  // neighbouring days share nothing a player could read off one from the other.
  uint64_t z = static_cast<uint64_t>(day) + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // The remainder brings the 64-bit mix into one day's ticks; two days may still share a value.
  return static_cast<uint32_t>(z % kBiosTicksPerDay);
}

std::string DayText(int64_t day) {
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

std::optional<int64_t> DayFromText(std::string_view text) {
  // The length test comes first, so the fixed positions read below exist.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8};
  const size_t lengths[3] = {4, 2, 2};
  for (int part = 0; part < 3; ++part) {
    for (size_t i = starts[part]; i < starts[part] + lengths[part]; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      parts[part] = parts[part] * 10 + (text[i] - '0');
    }
  }
  const std::chrono::year_month_day date{std::chrono::year{parts[0]}, std::chrono::month{static_cast<unsigned>(parts[1])},
                                         std::chrono::day{static_cast<unsigned>(parts[2])}};
  // Digits alone would let 2027-02-30 or month 13 through; ok() refuses both.
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days{date}.time_since_epoch().count();
}

}  // namespace platform
