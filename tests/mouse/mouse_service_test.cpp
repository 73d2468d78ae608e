// SPDX-License-Identifier: GPL-3.0-or-later
#include "mouse/mouse_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "tests/support/test_machine.h"

namespace {

using platform::MouseDriver;

// The driver calls the program makes, as the trace names them ("mouse 3").
class MouseService : public krablo_test::MachineTest {
 protected:
  explicit MouseService(platform::MachineConfig config = {}) : MachineTest(std::move(config)) {
    SetMonoWorkaround(false);
    MouseReset();
    machine.SetTrace([this](std::string_view line) {
      const std::string event(line.substr(line.find(' ') + 1));
      if (event.rfind("mouse ", 0) != 0) return;
      calls.push_back(event);
      if (event == "mouse 0") mode_seen_by_reset = machine.bios_data()[platform::bda::kVideoMode];
    });
  }

  // What the run-time library does at the end: each exit step, until none is left.
  static void RunExitChain() {
    while (platform::ExitRoutine step = platform::GetExitProc()) {
      platform::SetExitProc(nullptr);
      step();
    }
  }

  std::vector<std::string> calls;
  uint8_t mode_seen_by_reset = 0;
};

TEST_F(MouseService, TheWorkaroundShowsTheDriverMode6ForMonochromeTextOnly) {
  struct Case {
    bool workaround;
    uint8_t mode;
    uint8_t seen;
  };
  for (const Case c : {Case{false, 7, 7}, Case{true, 7, 6}, Case{true, 3, 3}, Case{true, 0x13, 0x13}}) {
    SetMonoWorkaround(c.workaround);
    platform::WriteBiosByte(platform::bda::kVideoMode, c.mode);
    MouseReset();
    EXPECT_EQ(mode_seen_by_reset, c.seen) << c.workaround << " " << int{c.mode};
    EXPECT_EQ(platform::ReadBiosByte(platform::bda::kVideoMode), c.mode) << "the BIOS byte is put back";
    EXPECT_EQ(MousePresent, 1);
  }
}

TEST_F(MouseService, AResetForgetsTheClickTheLastEventAndTheShowCount) {
  InstallClickHandler(0x0A);
  machine.mouse().MoveTo(30, 20);
  machine.mouse().Button(0, true);
  RunFor(10);
  ShowPointer();
  ASSERT_EQ(MouseClicked, 1);
  ASSERT_NE(MouseEventX, 0);
  MouseReset();
  EXPECT_EQ(MouseClicked, 0);
  EXPECT_EQ(MouseEventX, 0);
  EXPECT_EQ(MouseEventY, 0);
  EXPECT_EQ(MouseEventButtons, 0);
  EXPECT_EQ(PointerShowCount, 0);
  EXPECT_FALSE(machine.mouse().pointer_visible());
}

TEST_F(MouseService, TheShowCountFollowsEveryShowAndHide) {
  SetPointerVisible(true);
  EXPECT_EQ(PointerShowCount, 1);
  EXPECT_TRUE(machine.mouse().pointer_visible());
  HidePointer();
  HidePointer();
  ShowPointer();
  EXPECT_EQ(PointerShowCount, 0);
  EXPECT_FALSE(machine.mouse().pointer_visible()) << "two hides need two shows";
  SetPointerVisible(true);
  EXPECT_TRUE(machine.mouse().pointer_visible());
  EXPECT_EQ(calls, (std::vector<std::string>{"mouse 1", "mouse 2", "mouse 2", "mouse 1", "mouse 1"}));
}

TEST_F(MouseService, EachCoordinateIsItsOwnCallInDriverUnits) {
  machine.mouse().MoveTo(100, 50);
  EXPECT_EQ(MouseX(), 200);
  EXPECT_EQ(calls, std::vector<std::string>{"mouse 3"});
  EXPECT_EQ(MouseY(), 50);
  EXPECT_EQ(calls, (std::vector<std::string>{"mouse 3", "mouse 3"}));
}

TEST_F(MouseService, TheRangeHoldsThePointerWithinItsLimitsGivenInEitherOrder) {
  struct Case {
    uint16_t x1, y1, x2, y2;
    uint16_t low_x, low_y, high_x, high_y;
  };
  const Case cases[] = {
      {0, 0, 420, 190, 0, 0, 420, 190},
      {420, 190, 0, 0, 0, 0, 420, 190},
      {100, 10, 20, 50, 20, 10, 100, 50},
  };
  for (const Case& c : cases) {
    MouseReset();
    calls.clear();
    SetMouseRange(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(calls, (std::vector<std::string>{"mouse 7", "mouse 8"}));
    machine.mouse().MoveTo(0, 0);
    EXPECT_EQ(MouseX(), c.low_x) << c.x1;
    EXPECT_EQ(MouseY(), c.low_y) << c.x1;
    machine.mouse().MoveTo(319, 199);
    EXPECT_EQ(MouseX(), c.high_x) << c.x1;
    EXPECT_EQ(MouseY(), c.high_y) << c.x1;
  }
}

TEST_F(MouseService, APressOfEitherButtonIsAClickAndItsEventIsKept) {
  struct Case {
    const char* what;
    int button;
    bool pressed;
    bool click;
  };
  const Case cases[] = {
      {"left press", 0, true, true},
      {"left release", 0, false, false},
      {"right press", 1, true, true},
      {"right release", 1, false, false},
  };
  InstallClickHandler(0x0A);
  for (const Case& c : cases) {
    MouseClicked = 0;
    machine.mouse().MoveTo(60, 40);
    machine.mouse().Button(c.button, c.pressed);
    RunFor(10);
    EXPECT_EQ(MouseClicked, c.click ? 1 : 0) << c.what;
    if (!c.click) continue;
    EXPECT_EQ(MouseEventX, 120) << c.what;
    EXPECT_EQ(MouseEventY, 40) << c.what;
    EXPECT_EQ(MouseEventButtons, 1u << c.button) << c.what;
  }
  MouseClicked = 0;
  machine.mouse().MoveTo(61, 40);
  RunFor(10);
  EXPECT_EQ(MouseClicked, 0) << "a movement is no click";
}

int previous_steps_run = 0;
void PreviousExitStep() { ++previous_steps_run; }

TEST_F(MouseService, StartUpLoadsTheArrowAndTheExitChainResetsTheDriver) {
  previous_steps_run = 0;
  platform::SetExitProc(&PreviousExitStep);
  StartMouseService();
  EXPECT_EQ(calls, (std::vector<std::string>{"mouse 0", "mouse 9"}));
  const MouseDriver::PointerShape& shape = machine.mouse().shape();
  for (size_t i = 0; i < shape.size(); ++i) {
    EXPECT_EQ(shape[i], PointerArrow[2 * i] | PointerArrow[2 * i + 1] << 8) << "word " << i;
  }
  EXPECT_EQ(machine.mouse().hot_x(), 1);
  EXPECT_EQ(machine.mouse().hot_y(), 1);
  EXPECT_EQ(platform::GetExitProc(), &MouseServiceExit);

  // The program's own start-up: the workaround stays on, a handler and a visible pointer.
  SetMonoWorkaround(true);
  MouseReset();
  InstallClickHandler(0x0A);
  ShowPointer();
  calls.clear();
  RunExitChain();
  EXPECT_EQ(previous_steps_run, 1) << "the step chained before still runs";
  EXPECT_EQ(calls, std::vector<std::string>{"mouse 0"});
  EXPECT_EQ(MonoWorkaround, 0);
  EXPECT_FALSE(machine.mouse().pointer_visible());
  machine.mouse().Button(1, true);
  RunFor(10);
  EXPECT_EQ(MouseClicked, 0) << "the driver calls the program no more";
}

// The arrow as drawn: inside rows 1..15 and columns 1..11, tip on the hot spot, and only
// clear, black or white pixels, none that inverts the screen.
uint16_t ArrowWord(int index) { return static_cast<uint16_t>(PointerArrow[2 * index] | PointerArrow[2 * index + 1] << 8); }
bool Covers(int row, int column) { return ((ArrowWord(row) >> (15 - column)) & 1) == 0; }

TEST(PointerArrow, IsAnArrowInsideItsCellWithItsTipOnTheHotSpot) {
  int top = 16, bottom = -1, left = 16, right = -1;
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(ArrowWord(row) & ArrowWord(16 + row), 0) << "row " << row << " inverts";
    for (int column = 0; column < 16; ++column) {
      if (!Covers(row, column)) continue;
      top = std::min(top, row), bottom = std::max(bottom, row);
      left = std::min(left, column), right = std::max(right, column);
    }
  }
  EXPECT_EQ(top, 1);
  EXPECT_EQ(bottom, 15);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 11);
  EXPECT_TRUE(Covers(1, 1));
  EXPECT_EQ(ArrowWord(1), 0xBFFF) << "the tip alone on row 1";
}

platform::MachineConfig WithoutMouse() {
  platform::MachineConfig config;
  config.mouse = false;
  return config;
}

class NoMouseService : public MouseService {
 protected:
  NoMouseService() : MouseService(WithoutMouse()) {}
};

TEST_F(NoMouseService, OnlyTheResetsAndTheShapeReachTheDriver) {
  StartMouseService();
  EXPECT_EQ(MousePresent, 0);
  SetPointerVisible(true);
  SetPointerVisible(false);
  EXPECT_EQ(PointerShowCount, 0);
  RunExitChain();
  EXPECT_EQ(calls, (std::vector<std::string>{"mouse 0", "mouse 9", "mouse 0"}));
}

}  // namespace
