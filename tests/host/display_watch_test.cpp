#include "platform/host/display_watch.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform
