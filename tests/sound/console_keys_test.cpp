// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/console_keys.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "tests/support/test_machine.h"

namespace {

class ConsoleKeys : public krablo_test::MachineTest {
 protected:
  void Tap(const char* name) {
    const platform::Key key = *platform::KeyFromName(name);
    machine.keyboard().Press(key, machine.now());
    RunFor(platform::ClocksFromMs(20));
    machine.keyboard().Release(key, machine.now());
    RunFor(platform::ClocksFromMs(20));
  }
};

TEST_F(ConsoleKeys, ExtendedKeysReadAsZeroThenTheirScanCode) {
  struct Case {
    const char* key;
    uint8_t scan;
  };
  for (const Case c : {Case{"Left", 0x4B}, Case{"Right", 0x4D}, Case{"Keypad8", 0x48}, Case{"F1", 0x3B}}) {
    Tap(c.key);
    ASSERT_TRUE(KeyWaiting()) << c.key;
    EXPECT_EQ(ReadConsoleKey(), 0) << c.key;
    EXPECT_TRUE(KeyWaiting()) << "the second half is still to come, though the BIOS buffer is empty";
    EXPECT_EQ(ReadConsoleKey(), c.scan) << c.key;
    EXPECT_FALSE(KeyWaiting());
  }
}

TEST_F(ConsoleKeys, PlainKeysReadAsTheirCharacter) {
  Tap("Esc");
  Tap("A");
  Tap("Enter");
  EXPECT_EQ(ReadConsoleKey(), 27);
  EXPECT_EQ(PendingScanCode, 0);
  EXPECT_EQ(ReadConsoleKey(), 'a');
  EXPECT_EQ(ReadConsoleKey(), 13);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(ConsoleKeys, ReadingWaitsForAKey) {
  const platform::Key space = *platform::KeyFromName("Space");
  machine.scheduler().At(machine.now() + platform::ClocksFromMs(300),
                         [&](platform::Clocks when) { machine.keyboard().Press(space, when); });
  EXPECT_EQ(ReadConsoleKey(), ' ');
  EXPECT_GE(platform::MsFromClocks(machine.now()), 300.0);
}

}  // namespace
