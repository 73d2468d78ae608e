// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/display_watch.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/memory.h"

#include "tests/support/test_machine.h"

namespace platform {
namespace {

using DisplayWatchTest = krablo_test::MachineTest;

// A mode set leaves the new mode's memory cleared until the program draws in it: the window
// takes a new mode only where the program waits, and changes within a mode at any time.
TEST_F(DisplayWatchTest, ANewModeIsShownOnlyOnceTheProgramWaits) {
  DisplayWatch watch;
  EXPECT_FALSE(watch.Settled(machine, false)) << "nothing has been shown yet";
  EXPECT_TRUE(watch.Settled(machine, true));
  ASSERT_TRUE(watch.Changed(machine));

  machine.video().text_page()[0] = 'K';
  EXPECT_TRUE(watch.Settled(machine, false)) << "the same mode";
  for (const uint8_t mode : {0x13, 0x03}) {
    machine.video().SetMode(mode);
    EXPECT_FALSE(watch.Settled(machine, false)) << "mode " << int{mode} << " just set";
    EXPECT_TRUE(watch.Settled(machine, true)) << "mode " << int{mode} << ", the program waits";
    ASSERT_TRUE(watch.Changed(machine));
    EXPECT_TRUE(watch.Settled(machine, false)) << "mode " << int{mode} << " on show";
  }
}

// What the program writes through the machine marks the screen for a look, even where the
// cursor ends where it was (a line fed at the bottom scrolls the page); a screen left alone is
// not marked, so that looking at it costs nothing.
TEST_F(DisplayWatchTest, WritesThroughTheMachineMarkTheScreenAndNothingElseDoes) {
  struct Case {
    const char* what;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"a character", [this] { machine.video().Teletype('K'); }},
      {"a line fed at the bottom", [this] { machine.video().Teletype('\n'); }},
      {"a drawing primitive", [] { PayVideoWrites(1); }},
      {"a mode set", [this] { machine.video().SetMode(0x13); }},
  };
  for (int i = 0; i < 25; ++i) machine.video().Teletype('\n');
  DisplayWatch watch;
  EXPECT_TRUE(watch.Marked(machine)) << "nothing looked at yet";
  for (const Case& c : cases) {
    watch.Changed(machine);
    EXPECT_FALSE(watch.Marked(machine)) << "before " << c.what;
    c.write();
    EXPECT_TRUE(watch.Marked(machine)) << c.what;
  }
}

}  // namespace
}  // namespace platform
