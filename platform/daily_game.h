// SPDX-License-Identifier: GPL-3.0-or-later
// The day's game: every player of one day (UTC) powers the machine on at the same time of day,
// so the generator seeded from it deals everyone the same pieces. The window, the page and the
// hall of fame all take the day's time of day from here, so they cannot disagree.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Days since 1970-01-01 UTC of a moment `unix_seconds` after its midnight; before 1970 too.
int64_t DayOfUnixTime(int64_t unix_seconds);
// The day of the wall clock now.
int64_t Today();

// The BIOS tick count at power-on for the day's game of `day`, 0 to kBiosTicksPerDay - 1.
// Neighbouring days get times of day far apart, not one tick apart.
uint32_t DailyTimeOfDay(int64_t day);

// "2027-01-02"; and back, nullopt for anything that is not such a date of the Gregorian calendar.
std::string DayText(int64_t day);
std::optional<int64_t> DayFromText(std::string_view text);

}  // namespace platform
