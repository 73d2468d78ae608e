// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_machine.h"

namespace {

std::vector<platform::Registers> events;
void RecordEvent(const platform::Registers& regs) { events.push_back(regs); }

class Mouse : public krablo_test::MachineTest {
 protected:
  void SetUp() override { events.clear(); }
  platform::Registers Call(uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
    platform::Registers regs;
    regs.ax = function;
    regs.cx = cx;
    regs.dx = dx;
    platform::Interrupt(0x33, regs);
    return regs;
  }
};

TEST_F(Mouse, ResetAnswersPresentAndHidesThePointer) {
  EXPECT_EQ(Call(0).ax, 0xFFFF);
  EXPECT_FALSE(machine.mouse().pointer_visible());
  Call(1);
  EXPECT_TRUE(machine.mouse().pointer_visible());
  Call(2);
  Call(2);
  Call(1);
  EXPECT_FALSE(machine.mouse().pointer_visible()) << "two hides need two shows";
}

TEST_F(Mouse, PositionIsTwiceThePixelColumnWithinTheRange) {
  Call(0);
  Call(7, 420, 0);  // limits in either order
  Call(8, 0, 190);
  machine.mouse().MoveTo(100, 50);
  platform::Registers at = Call(3);
  EXPECT_EQ(at.cx, 200);
  EXPECT_EQ(at.dx, 50);
  machine.mouse().MoveTo(319, 199);
  at = Call(3);
  EXPECT_EQ(at.cx, 420);
  EXPECT_EQ(at.dx, 190);
}

TEST_F(Mouse, EventCallsFollowTheMaskAtInterruptPoints) {
  Call(0);
  platform::Registers install;
  install.ax = 0x0C;
  install.cx = 0x0A;  // left and right presses
  install.routine = &RecordEvent;
  platform::Interrupt(0x33, install);
  machine.mouse().MoveTo(10, 20);
  machine.mouse().Button(1, true);
  machine.mouse().Button(1, false);
  machine.mouse().Button(0, true);
  RunFor(10);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].ax, platform::MouseDriver::kRightPressed);
  EXPECT_EQ(events[0].cx, 20);
  EXPECT_EQ(events[0].dx, 20);
  EXPECT_EQ(events[1].ax, platform::MouseDriver::kLeftPressed);
  EXPECT_EQ(events[1].bx, 1);
}

TEST_F(Mouse, ResetStopsTheEventCalls) {
  platform::Registers install;
  install.ax = 0x0C;
  install.cx = 0x0A;
  install.routine = &RecordEvent;
  platform::Interrupt(0x33, install);
  Call(0);
  machine.mouse().Button(0, true);
  RunFor(10);
  EXPECT_TRUE(events.empty());
}

TEST_F(Mouse, EventCallsWaitForStiAndAResetDropsThoseStillWaiting) {
  Call(0);
  platform::Registers install;
  install.ax = 0x0C;
  install.cx = 0x0A;
  install.routine = &RecordEvent;
  platform::Interrupt(0x33, install);
  platform::Cli();
  machine.mouse().Button(0, true);
  RunFor(10);
  EXPECT_TRUE(events.empty()) << "held back while interrupts are disabled";
  platform::Sti();
  EXPECT_EQ(events.size(), 1u);

  platform::Cli();
  machine.mouse().Button(0, false);
  machine.mouse().Button(0, true);
  Call(0);
  platform::Sti();
  EXPECT_EQ(events.size(), 1u) << "the driver calls the program no more after a reset";
}

platform::MachineConfig WithoutMouse() {
  platform::MachineConfig config;
  config.mouse = false;
  return config;
}

class NoMouse : public krablo_test::MachineTest {
 protected:
  NoMouse() : MachineTest(WithoutMouse()) {}
};

TEST_F(NoMouse, WithoutADriverNothingAnswers) {
  platform::Registers regs;
  platform::Interrupt(0x33, regs);
  EXPECT_EQ(regs.ax, 0) << "a reset answers status 0";
  machine.mouse().MoveTo(5, 5);
  regs.ax = 3;
  platform::Interrupt(0x33, regs);
  EXPECT_EQ(regs.cx, 0);
}

}  // namespace
