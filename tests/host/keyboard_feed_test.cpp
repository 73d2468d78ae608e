// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/keyboard_feed.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cpu.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

void SilentHandler() {
  InPort(0x60);
  OutPort(0x20, 0x20);
}

class KeyboardFeedTest : public krablo_test::MachineTest {
 protected:
  KeyboardFeed feed{machine};
};

// A typed character put in the buffer at once would overtake the keys still on their way.
TEST_F(KeyboardFeedTest, TypedCharactersKeepTheirTurnAmongKeys) {
  feed.Press(0x20);  // d
  feed.Release(0x20);
  feed.Type(0x2F76);  // v, as a layout typed it
  feed.Press(0x18);  // o
  feed.Release(0x18);
  feed.Type(0x13A9);  // ř
  feed.Type(0x10A0);  // á
  feed.Press(0x25);  // k
  feed.Release(0x25);
  HaltFor(ClocksFromMs(50));
  EXPECT_EQ(ReadAllKeystrokes(), (std::vector<uint16_t>{0x2064, 0x2F76, 0x186F, 0x13A9, 0x10A0, 0x256B}));
}

TEST_F(KeyboardFeedTest, AnIdleKeyboardLetsTheCharacterInWhereTheProgramWaits) {
  feed.Type(0x0388);
  RunFor(ClocksFromMs(20));
  EXPECT_TRUE(ReadAllKeystrokes().empty()) << "never in the middle of the program's own work";
  Halt();
  EXPECT_EQ(ReadAllKeystrokes(), (std::vector<uint16_t>{0x0388}));
}

TEST_F(KeyboardFeedTest, NothingIsTypedWhileTheProgramHoldsTheKeyboard) {
  SetVector(9, &SilentHandler);
  EXPECT_FALSE(feed.BiosTypes());
  feed.Type(0x0388);
  feed.Press(0x1E);
  feed.Type(0x0388);
  HaltFor(ClocksFromMs(20));
  SetVector(9, &BiosKeyboardInterrupt);
  EXPECT_TRUE(feed.BiosTypes());
  EXPECT_TRUE(ReadAllKeystrokes().empty());
}

TEST_F(KeyboardFeedTest, AFullBufferLosesTheCharacter) {
  for (int i = 0; i < 16; ++i) feed.Type(static_cast<uint16_t>('a' + i));
  HaltFor(ClocksFromMs(50));
  const std::vector<uint16_t> words = ReadAllKeystrokes();
  ASSERT_EQ(words.size(), 15u);
  EXPECT_EQ(words.back(), 'a' + 14);
}

TEST_F(KeyboardFeedTest, ShiftStateFollowsTheHeldKeys) {
  EXPECT_FALSE(feed.shift_state().shift);
  feed.Press(0x36);
  EXPECT_TRUE(feed.shift_state().shift);
  EXPECT_FALSE(feed.shift_state().ctrl_or_alt);
  feed.Press(0xE038);
  EXPECT_TRUE(feed.shift_state().ctrl_or_alt);
  feed.ReleaseAll();
  EXPECT_FALSE(feed.shift_state().shift);
  EXPECT_FALSE(feed.shift_state().ctrl_or_alt);
  feed.Press(0x3A);
  feed.Release(0x3A);
  RunFor(ClocksFromMs(10));
  EXPECT_TRUE(feed.shift_state().caps_lock);
}

}  // namespace
}  // namespace platform
