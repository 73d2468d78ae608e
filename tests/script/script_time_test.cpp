// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script/script_time.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::script {
namespace {

TEST(ScriptTime, ComesBackAsTheSameClock) {
  std::vector<Clocks> times = {0, 1, 1193, 1194, 65535, 65536, kLatestTime - 1, kLatestTime};
  for (Clocks t = 7; t < kLatestTime; t = t * 3 + 1) times.push_back(t);
  // A hundred thousand neighbouring clocks span over 83 ms, so the times fall all across a
  // millisecond, and a ScriptTime that wrote too few decimals would be caught.
  for (Clocks t = 0; t < 100000; ++t) times.push_back(987654321 + t);
  for (Clocks t : times) EXPECT_EQ(ParseTime(ScriptTime(t)), t) << t << " as " << ScriptTime(t);
}

}  // namespace
}  // namespace platform::script
