// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/speaker_tone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cpu.h"
#include "tests/support/test_machine.h"

namespace {

class Tone : public krablo_test::MachineTest {
 protected:
  void SetUp() override {
    machine.SetTrace([this](std::string_view line) { trace.emplace_back(line.substr(line.find(' ') + 1)); });
  }
  uint8_t SpeakerBits() { return platform::InPort(0x61) & 0x03; }
  std::vector<std::string> trace;
};

TEST_F(Tone, TonesBelowNineteenHertzAreIgnored) {
  SpeakerTone(18);
  EXPECT_EQ(SpeakerBits(), 0);
  EXPECT_TRUE(trace.empty());
  SpeakerTone(1000);
  SpeakerTone(18);
  EXPECT_EQ(SpeakerBits(), 3) << "a tone already sounding goes on";
  EXPECT_EQ(machine.pit().Divisor(2), 1193u);
}

TEST_F(Tone, ToneSetsTheSquareWaveDivisor) {
  struct Case {
    uint16_t hz;
    uint32_t divisor;
  };
  for (const Case c : {Case{19, 62799}, Case{400, 2982}, Case{1000, 1193}}) {
    SpeakerTone(c.hz);
    EXPECT_EQ(machine.pit().Mode(2), 3);
    EXPECT_EQ(machine.pit().Divisor(2), c.divisor) << c.hz << " Hz";
    EXPECT_EQ(SpeakerBits(), 3);
    SpeakerOff();
  }
}

TEST_F(Tone, ASecondToneOnlyChangesThePitch) {
  SpeakerTone(1000);
  // Into the low half of the square wave: a channel armed again would go high at once.
  RunFor(800);
  ASSERT_FALSE(machine.pit().Output(2, machine.now()));
  SpeakerTone(990);
  EXPECT_FALSE(machine.pit().Output(2, machine.now())) << "the wave keeps its phase";
  SpeakerOff();
  EXPECT_EQ(trace, (std::vector<std::string>{"speaker on", "tone 1193", "tone 1205", "speaker off"}));
  EXPECT_EQ(SpeakerBits(), 0);
}

}  // namespace
