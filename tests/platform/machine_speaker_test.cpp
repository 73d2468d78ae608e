// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker on the machine: the host switches its rendering on or off while the program runs,
// and what comes out is what the input does from the switch on.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/cpu.h"
#include "platform/pc.h"
#include "tests/support/sound_level.h"
#include "tests/support/test_machine.h"

namespace {

using platform::kPitHz;

class MachineSpeaker : public krablo_test::MachineTest {
 protected:
  // A 1 kHz square tone on channel 2 through the speaker, as the game's tones are set.
  static void StartTone() {
    platform::OutPort(platform::ports::kPitControl, 0xB6);
    platform::OutPort(platform::ports::kPitCounter2, 0xA9);
    platform::OutPort(platform::ports::kPitCounter2, 0x04);
    platform::OutPort(platform::ports::kPortB, platform::InPort(platform::ports::kPortB) | 0x03);
  }
  std::vector<int16_t> Take() {
    std::vector<int16_t> out;
    machine.TakeAudio(out);
    return out;
  }
};

TEST_F(MachineSpeaker, SwitchedOnLateHearsOnlyWhatComesAfterAndSwitchedOffKeepsWhatCameBefore) {
  StartTone();
  RunFor(kPitHz);  // a second nobody listens to
  machine.SetSpeakerEnabled(true);
  RunFor(kPitHz / 10);
  const std::vector<int16_t> heard = Take();
  EXPECT_NEAR(static_cast<double>(heard.size()), 4800, 1);
  EXPECT_GT(krablo_test::Rms(heard), 5000) << "the tone";
  RunFor(kPitHz / 10);
  machine.SetSpeakerEnabled(false);
  RunFor(kPitHz);
  EXPECT_NEAR(static_cast<double>(Take().size()), 4800, 1) << "up to the switch, and nothing after";
}

}  // namespace
