// Interrupt delivery: the timer's IRQ 0 through the vector table, held back by CLI and by a
// handler that forgets its end-of-interrupt.
#include <gtest/gtest.h>

#include "platform/cpu.h"
#include "platform/memory.h"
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
  const uint16_t before = platform::ReadBiosWord(platform::bda::kTickCount);
  RunFor(18 * platform::kBiosTickClocks + 10);
  EXPECT_EQ(platform::ReadBiosWord(platform::bda::kTickCount) - before, 18);
}

TEST_F(Interrupts, MaskedIrqWaitsForItsMaskBit) {
  platform::SetVector(8, &CountingHandler);
  platform::OutPort(0x21, 0x01);
  RunFor(2 * platform::kBiosTickClocks);
  EXPECT_EQ(ticks_seen, 0);
  platform::OutPort(0x21, 0x00);
  EXPECT_EQ(ticks_seen, 1);
}

}  // namespace
