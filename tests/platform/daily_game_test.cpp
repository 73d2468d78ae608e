// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/daily_game.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/pc.h"

namespace platform {
namespace {

// Checks that Unix seconds, day numbers and calendar text agree with one another, and that a day
// number yields a repeatable BIOS tick count.
TEST(DailyGame, DaysCountFromMidnightUtc) {
  EXPECT_EQ(DayOfUnixTime(0), 0);
  EXPECT_EQ(DayOfUnixTime(86399), 0);
  EXPECT_EQ(DayOfUnixTime(86400), 1);
  // The division must round down: -1 / 86400 is 0 in C++, which would put the last second of 1969
  // on day 0.
  EXPECT_EQ(DayOfUnixTime(-1), -1);
  EXPECT_EQ(DayOfUnixTime(1798848000), 20820);  // 2027-01-02T00:00:00Z
}

TEST(DailyGame, DatesReadAndWriteAsTheCalendarHasThem) {
  const struct {
    const char* text;
    int64_t day;
  } kDates[] = {{"1970-01-01", 0}, {"2027-01-02", 20820}, {"2024-02-29", 19782}, {"1969-12-31", -1}};
  for (const auto& date : kDates) {
    EXPECT_EQ(DayText(date.day), date.text);
    EXPECT_EQ(DayFromText(date.text), date.day) << date.text;
  }
  for (const char* wrong : {"2027-02-29", "2027-13-01", "2027-00-10", "2027-1-02", "2027/01/02", "20270102",
                            "2027-01-02x", "", "abcd-ef-gh"}) {
    EXPECT_EQ(DayFromText(wrong), std::nullopt) << wrong;
  }
}

TEST(DailyGame, EachDayHasItsOwnTimeOfDayOnTheBiosClock) {
  std::set<uint32_t> seen;
  for (int64_t day = 20000; day < 21000; ++day) {
    const uint32_t ticks = DailyTimeOfDay(day);
    EXPECT_LT(ticks, kBiosTicksPerDay);
    EXPECT_EQ(ticks, DailyTimeOfDay(day));
    seen.insert(ticks);
  }
  // A few days may share a tick count; up to four repeats in the thousand pass.
  EXPECT_GT(seen.size(), 995u);
  // Widened to signed first, as the difference of two uint32_t counts would wrap.
  const int64_t apart = int64_t{DailyTimeOfDay(20820)} - int64_t{DailyTimeOfDay(20821)};
  EXPECT_GT(apart < 0 ? -apart : apart, 1000);
}

}  // namespace
}  // namespace platform
