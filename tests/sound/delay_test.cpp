// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/delay.h"

#include <gtest/gtest.h>

#include "sound/console_keys.h"
#include "tests/support/test_machine.h"

namespace {

using Delay = krablo_test::MachineTest;

TEST_F(Delay, CalibrationFindsThePassesOfAMillisecond) {
  PendingScanCode = 0x4B;
  RunFor(30000);  // mid-tick: the measurement must wait for the next edge
  CalibrateDelay();
  EXPECT_EQ(PendingScanCode, 0);
  // A pass costs one BIOS data read: 2 clocks, so a 65536-clock tick holds about 32768.
  EXPECT_NEAR(LoopsPerMs, (32768 + 27) / 55, 2);
}

TEST_F(Delay, DelayMsSpendsThatManyMillisecondsOfMachineTime) {
  CalibrateDelay();
  for (uint16_t ms : {1, 2, 100, 1000}) {
    const platform::Clocks start = machine.now();
    DelayMs(ms);
    const double spent = platform::MsFromClocks(machine.now() - start);
    EXPECT_NEAR(spent, ms, ms * 0.005 + 0.01) << ms << " ms";
  }
}

TEST_F(Delay, DelayMsOfZeroReturnsAtOnce) {
  CalibrateDelay();
  const platform::Clocks start = machine.now();
  DelayMs(0);
  EXPECT_EQ(machine.now(), start);
}

TEST_F(Delay, DelayKeepsWorkingWhileTheBiosTickStandsStill) {
  CalibrateDelay();
  platform::Cli();
  const platform::Clocks start = machine.now();
  DelayMs(200);
  platform::Sti();
  EXPECT_NEAR(platform::MsFromClocks(machine.now() - start), 200, 1.0);
}

}  // namespace
