// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/pad_keys.h"
#include "platform/sdl/pad_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cpu.h"
#include "tests/support/test_machine.h"

namespace platform::sdl {
namespace {

// Drives a pad's buttons and sticks and reads back the keystrokes the machine received. PadKeys
// turns each control into a key and passes it to the KeyboardFeed, which types it on the machine.
// Keystrokes can be read only after HaltFor has let machine time pass, and reading them empties
// the queue, so tests for a released key first drain it and then wait a second for repeats.
class PadKeysTest : public krablo_test::MachineTest {
 protected:
  // The feed must be declared before the pad, since members are built in order and the pad is
  // built from it.
  KeyboardFeed feed{machine};
  PadKeys pad{feed};
};

// The high byte of a keystroke is the scan code and the low byte the character, so Space is
// 0x3920. The arrows have 0xE0 in place of a character.
TEST_F(PadKeysTest, EveryControlTypesTheKeyItStandsFor) {
  const struct {
    PadControl control;
    uint16_t keystroke;
  } cases[] = {
      {PadControl::A, 0x48E0},         {PadControl::DpadUp, 0x48E0},   {PadControl::DpadDown, 0x50E0},
      {PadControl::DpadLeft, 0x4BE0},  {PadControl::DpadRight, 0x4DE0}, {PadControl::B, 0x3920},
      {PadControl::X, 0x0E08},         {PadControl::Y, 0x0F09},        {PadControl::Start, 0x1C0D},
      {PadControl::Back, 0x011B},
  };
  for (const auto& c : cases) {
    pad.Set(0, c.control, true);
    pad.Set(0, c.control, false);
    HaltFor(ClocksFromMs(20));
    EXPECT_EQ(ReadAllKeystrokes(), std::vector<uint16_t>{c.keystroke}) << static_cast<int>(c.control);
  }
}

// The game turns on Up; a pad whose A and d-pad both hold Up holds it until both let go, and
// the keyboard repeats it all the while.
TEST_F(PadKeysTest, AKeyHeldByTwoControlsRepeatsUntilBothLetGo) {
  pad.Set(0, PadControl::A, true);
  pad.Set(1, PadControl::DpadUp, true);
  pad.Set(0, PadControl::A, false);
  HaltFor(ClocksFromMs(1000));
  const size_t repeated = ReadAllKeystrokes().size();
  EXPECT_GT(repeated, 3u);
  pad.Set(1, PadControl::DpadUp, false);
  HaltFor(ClocksFromMs(20));
  ReadAllKeystrokes();
  HaltFor(ClocksFromMs(1000));
  EXPECT_TRUE(ReadAllKeystrokes().empty());
}

// The stick's range ends near 32767, so half way is about 16384 and a third about 10922. A key
// goes down past the first and comes up below the second, which keeps a stick resting near one
// limit from typing over and over. So 12000 does not press Right but does keep it held, and 10000
// lets it go.
TEST_F(PadKeysTest, TheStickPushesPastHalfWayAndLetsGoBelowAThird) {
  pad.Stick(0, StickAxis::Horizontal, 16000);  // not yet half way
  pad.Stick(0, StickAxis::Vertical, -20000);   // up
  pad.Stick(0, StickAxis::Vertical, 12000);    // down, but not far enough: up is let go
  HaltFor(ClocksFromMs(20));
  EXPECT_EQ(ReadAllKeystrokes(), std::vector<uint16_t>{0x48E0});
  pad.Stick(0, StickAxis::Horizontal, 30000);
  pad.Stick(0, StickAxis::Horizontal, 12000);  // still held: the key repeats
  HaltFor(ClocksFromMs(1000));
  EXPECT_GT(ReadAllKeystrokes().size(), 3u);
  pad.Stick(0, StickAxis::Horizontal, 10000);
  HaltFor(ClocksFromMs(20));
  ReadAllKeystrokes();
  HaltFor(ClocksFromMs(1000));
  EXPECT_TRUE(ReadAllKeystrokes().empty());
}

TEST_F(PadKeysTest, AnUnpluggedPadLetsGoOfItsKeysAndNoOtherPads) {
  pad.Set(0, PadControl::DpadLeft, true);
  pad.Set(1, PadControl::DpadRight, true);
  pad.ReleasePad(0);
  HaltFor(ClocksFromMs(20));
  // Discards the first presses of both keys, so what is read later can only be repeats of a key
  // still held.
  ReadAllKeystrokes();
  HaltFor(ClocksFromMs(1000));
  const std::vector<uint16_t> repeats = ReadAllKeystrokes();
  ASSERT_FALSE(repeats.empty());
  for (uint16_t word : repeats) EXPECT_EQ(word, 0x4DE0);
}

TEST_F(PadKeysTest, AMovedControlHoldsItsNewKeyAndTheOthersKeepTheirs) {
  PadMap map;
  EXPECT_EQ(MovePadControl(map, "B", "Enter"), "");
  // Names must match in case, and a refused move leaves the map alone: X still types its
  // Backspace, 0x0E08, below.
  EXPECT_NE(MovePadControl(map, "b", "Enter"), "");
  EXPECT_NE(MovePadControl(map, "X", "Return"), "");
  // The function holds its own copy of the map, so a later change to the map would reach the pad
  // only through another UseKeys.
  pad.UseKeys([map](PadControl control) { return map.KeyFor(control); });
  for (PadControl control : {PadControl::B, PadControl::X}) {
    pad.Set(0, control, true);
    pad.Set(0, control, false);
  }
  HaltFor(ClocksFromMs(20));
  EXPECT_EQ(ReadAllKeystrokes(), (std::vector<uint16_t>{0x1C0D, 0x0E08}));
  const std::string text = PadMapText(map);
  EXPECT_NE(text.find("pad.B = Enter\n"), std::string::npos) << text;
  EXPECT_NE(text.find("pad.DpadLeft = Left\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace platform::sdl
