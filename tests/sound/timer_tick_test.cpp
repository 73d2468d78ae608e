// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/timer_tick.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace {

using Ticks = krablo_test::MachineTest;

TEST_F(Ticks, GameTickCountsAtTheStandardRate) {
  InstallGameTick();
  EXPECT_EQ(platform::GetVector(8), &GameTickHandler);
  RunFor(10 * platform::kPitHz);
  EXPECT_EQ(TickCount, 182);  // 10 s at 18.2065 Hz
  RemoveGameTick();
  EXPECT_EQ(platform::GetVector(8), &platform::BiosTimerInterrupt);
}

TEST_F(Ticks, TheBiosClockStandsStillWhileTheGameTickRuns) {
  InstallGameTick();
  const uint16_t bios_before = krablo_test::BiosWord(platform::bda::kTickCount);
  RunFor(3 * platform::kPitHz);
  EXPECT_EQ(krablo_test::BiosWord(platform::bda::kTickCount), bios_before);
}

TEST_F(Ticks, TickCountWrapsAndDifferencesSurviveIt) {
  InstallGameTick();
  TickCount = 65530;
  const uint16_t start = TickCount;
  while (static_cast<uint16_t>(TickCount - start) < 10) platform::Halt();
  EXPECT_EQ(TickCount, 4);
}

TEST_F(Ticks, SetTimerRateProgramsChannelZero) {
  struct Case {
    uint16_t hz;
    uint32_t divisor;
  };
  for (const Case c : {Case{0, 65536}, Case{19, 62799}, Case{1000, 1193}, Case{22050, 54}}) {
    SetTimerRate(c.hz);
    EXPECT_EQ(machine.pit().Divisor(0), c.divisor) << c.hz << " Hz";
    EXPECT_EQ(machine.pit().Mode(0), 2);
  }
  EXPECT_TRUE(platform::InterruptsEnabled());
}

}  // namespace
