// SPDX-License-Identifier: GPL-3.0-or-later
// Interrupt delivery: the timer's IRQ 0 through the vector table, held back by CLI and by a
// handler that forgets its end-of-interrupt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cost_model.h"
#include "platform/cpu.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace {

int ticks_seen = 0;
void CountingHandler() {
  ++ticks_seen;
  platform::OutPort(0x20, 0x20);
}
void ForgetfulHandler() { ++ticks_seen; }

class Interrupts : public krablo_test::MachineTest {
 protected:
  void SetUp() override { ticks_seen = 0; }
};

TEST_F(Interrupts, TimerInterruptsComeEveryChannelZeroPeriod) {
  platform::SetVector(8, &CountingHandler);
  RunFor(10 * platform::kBiosTickClocks + 100);
  EXPECT_EQ(ticks_seen, 10);
}

TEST_F(Interrupts, HaltReturnsAfterTheNextInterrupt) {
  platform::SetVector(8, &CountingHandler);
  platform::Halt();
  EXPECT_EQ(ticks_seen, 1);
  // The first edge of channel 0, plus the few clocks the handler's own port writes take.
  EXPECT_GE(machine.now(), platform::kBiosTickClocks);
  EXPECT_LT(machine.now(), platform::kBiosTickClocks + 10);
}

TEST_F(Interrupts, CliDefersDeliveryUntilSti) {
  platform::SetVector(8, &CountingHandler);
  platform::Cli();
  RunFor(3 * platform::kBiosTickClocks);
  EXPECT_EQ(ticks_seen, 0);
  platform::Sti();
  EXPECT_EQ(ticks_seen, 1) << "requests that pile up while masked count once";
}

TEST_F(Interrupts, MissingEndOfInterruptBlocksTheLine) {
  platform::SetVector(8, &ForgetfulHandler);
  RunFor(5 * platform::kBiosTickClocks);
  EXPECT_EQ(ticks_seen, 1);
  platform::OutPort(0x20, 0x20);
  EXPECT_EQ(ticks_seen, 2) << "the pending request comes in once the line is free";
}

TEST_F(Interrupts, BiosTimerAdvancesTheTickCount) {
  const uint16_t before = krablo_test::BiosWord(platform::bda::kTickCount);
  RunFor(18 * platform::kBiosTickClocks + 10);
  EXPECT_EQ(krablo_test::BiosWord(platform::bda::kTickCount) - before, 18);
}

// A long piece of work, such as a primitive drawing the whole screen, is interrupted at every
// timer period, each interrupt at its own time, as the sample player's fast timer needs.
std::vector<platform::Clocks> tick_times;
void TimingHandler() {
  tick_times.push_back(platform::Machine::Current().now());
  platform::OutPort(0x20, 0x20);
}

TEST_F(Interrupts, ALongSpendIsInterruptedAtEveryPeriodAndItsHandlersAddTheirTime) {
  constexpr platform::Clocks kPeriod = 54;  // about 22 kHz
  tick_times.clear();
  platform::SetVector(8, &TimingHandler);
  platform::OutPort(0x43, 0x34);  // channel 0, low then high byte, rate generator
  platform::OutPort(0x40, kPeriod);
  platform::OutPort(0x40, 0);
  RunFor(2 * kPeriod);
  tick_times.clear();
  const platform::Clocks start = machine.now();
  machine.Spend(100 * kPeriod);
  ASSERT_GE(tick_times.size(), 100u);
  for (size_t i = 1; i < tick_times.size(); ++i) {
    EXPECT_EQ(tick_times[i] - tick_times[i - 1], kPeriod) << i;
  }
  EXPECT_EQ(machine.now(), start + 100 * kPeriod + tick_times.size() * platform::cost::kPortAccess)
      << "each handler's end-of-interrupt";
}

// In mode 0 the first byte of a new count stops the one-shot: the old count's end raises
// nothing, and the count once whole starts a new one-shot.
TEST_F(Interrupts, AOneShotStoppedByItsFirstByteRaisesNothingUntilItsCountIsWhole) {
  platform::SetVector(8, &CountingHandler);
  platform::OutPort(0x43, 0x30);  // channel 0, low then high byte, interrupt on terminal count
  platform::OutPort(0x40, 0xE8);
  platform::OutPort(0x40, 0x03);  // 1000 clocks
  RunFor(500);
  platform::OutPort(0x40, 0xE8);
  RunFor(2000);
  EXPECT_EQ(ticks_seen, 0);
  platform::OutPort(0x40, 0x03);
  RunFor(990);
  EXPECT_EQ(ticks_seen, 0);
  RunFor(20);
  EXPECT_EQ(ticks_seen, 1);
}

TEST_F(Interrupts, MaskedIrqWaitsForItsMaskBit) {
  platform::SetVector(8, &CountingHandler);
  platform::OutPort(0x21, 0x01);
  RunFor(2 * platform::kBiosTickClocks);
  EXPECT_EQ(ticks_seen, 0);
  platform::OutPort(0x21, 0x00);
  EXPECT_EQ(ticks_seen, 1);
}

// IRQ 0 in service holds the keyboard's IRQ 1 back until its end-of-interrupt; IRQ 1 in
// service does not hold back IRQ 0 once its handler turns interrupts on again.
std::vector<std::string> order;
void SlowTimer() {
  order.push_back("timer");
  platform::Sti();
  for (int i = 0; i < 1000; ++i) platform::InPort(0x61);  // the keyboard byte arrives meanwhile
  order.push_back("timer done");
  platform::OutPort(0x20, 0x20);
}
void SlowKeyboard() {
  platform::InPort(0x60);
  order.push_back("keyboard");
  platform::Sti();
  const platform::Clocks until = platform::Machine::Current().now() + 2 * platform::kBiosTickClocks;
  while (platform::Machine::Current().now() < until) platform::InPort(0x61);
  order.push_back("keyboard done");
  platform::OutPort(0x20, 0x20);
}
void QuietTimer() {
  order.push_back("timer");
  platform::OutPort(0x20, 0x20);
}

TEST_F(Interrupts, AHigherIrqInServiceHoldsALowerOneBack) {
  order.clear();
  platform::SetVector(8, &SlowTimer);
  platform::SetVector(9, &SlowKeyboard);
  // The key comes while the timer's handler runs.
  machine.scheduler().At(platform::kBiosTickClocks + 10, [this](platform::Clocks when) {
    machine.keyboard().Press(*platform::KeyFromName("A"), when);
  });
  RunUntil(platform::kBiosTickClocks + 5000);
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], "timer");
  EXPECT_EQ(order[1], "timer done");
  EXPECT_EQ(order[2], "keyboard");
}

TEST_F(Interrupts, ALowerIrqInServiceLetsAHigherOneThrough) {
  order.clear();
  platform::SetVector(8, &QuietTimer);
  platform::SetVector(9, &SlowKeyboard);
  machine.keyboard().Press(*platform::KeyFromName("A"), machine.now());
  RunFor(100);
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order[0], "keyboard");
  EXPECT_EQ(order[1], "timer") << "the timer interrupts the keyboard handler";
  EXPECT_EQ(order[3], "keyboard done");
}

}  // namespace
