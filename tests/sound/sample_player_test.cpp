// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sample_player.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "common/panel_icon.h"
#include "sound/speaker_tone.h"
#include "sound/timer_tick.h"
#include "tests/support/named_samples.h"
#include "tests/support/test_machine.h"
#include "walkers/walker.h"

namespace {

using platform::Clocks;
using platform::kPitHz;


// A sample of `length` bytes of one value, in the layout the player reads.
std::vector<uint8_t> SampleBlock(uint16_t length, uint8_t value, uint16_t rate = 22050) {
  std::vector<uint8_t> block = {'.', 'S', 'M', 'P', static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                static_cast<uint8_t>(rate), static_cast<uint8_t>(rate >> 8)};
  block.resize(8 + length, value);
  return block;
}
const Sample& AsSample(const std::vector<uint8_t>& block) { return *reinterpret_cast<const Sample*>(block.data()); }

// The machine as start-up leaves it: the sample service, then the game tick.
class Player : public krablo_test::MachineTest {
 protected:
  void SetUp() override {
    FillResourceTables();
    StartSampleService();
    InstallGameTick();
    machine.SetTrace([this](std::string_view line) { trace.emplace_back(line.substr(line.find(' ') + 1)); });
    last_phase_ = IconPhase;
    Watch(machine.now());
  }

  void ExpectIdleMachine(const std::string& what) {
    EXPECT_EQ(Playing, 0) << what;
    EXPECT_EQ(platform::InPort(0x61) & 0x03, 0) << what << ": the speaker is off";
    EXPECT_EQ(machine.pit().Divisor(0), 65536u) << what;
    EXPECT_EQ(machine.pit().Mode(0), 2) << what;
    EXPECT_EQ(platform::GetVector(8), &GameTickHandler) << what;
  }

  // Runs the wait until it returns, and how long it took.
  template <class Wait>
  Clocks Duration(Wait wait) {
    const Clocks start = machine.now();
    wait();
    return machine.now() - start;
  }

  // The machine times of the panel icon's steps, seen within a millisecond: a step always
  // moves it to another frame.
  std::vector<Clocks> icon_steps;
  std::vector<std::string> trace;

 private:
  void Watch(Clocks at) {
    machine.scheduler().At(at + kPitHz / 1000, [this](Clocks when) {
      if (IconPhase != last_phase_) icon_steps.push_back(when);
      last_phase_ = IconPhase;
      Watch(when);
    });
  }
  uint8_t last_phase_ = 0;
};

TEST_F(Player, PulseTableFollowsItsRuns) {
  struct Case {
    int value;
    int count;
  };
  // The ends, the centre, the ends of the linear middle and where the runs change length.
  for (const Case c : {Case{0, 64}, Case{9, 64}, Case{10, 63}, Case{88, 56}, Case{89, 55}, Case{93, 55},
                       Case{94, 54}, Case{112, 48}, Case{113, 47}, Case{0x80, 32}, Case{142, 18}, Case{143, 17},
                       Case{175, 9}, Case{176, 8}, Case{244, 2}, Case{245, 1}, Case{255, 1}}) {
    EXPECT_EQ(PulseTable[c.value], c.count) << "sample value " << c.value;
  }
  for (int v = 113; v <= 142; ++v) EXPECT_EQ(PulseTable[v], 160 - v) << v;
  for (int v = 1; v < 256; ++v) EXPECT_LE(PulseTable[v], PulseTable[v - 1]) << v;
}

TEST_F(Player, EverySampleLastsItsLengthAndLeavesTheMachineIdleAndTheTickWhereItWas) {
  RunFor(20 * platform::kBiosTickClocks + 1000);
  for (const krablo_test::NamedSample& n : krablo_test::kNamedSamples) {
    const uint16_t ticks = TickCount;
    const double expected_ms = n.sample.Length() * 1000.0 * 54 / kPitHz;  // divisor 54
    EXPECT_NEAR(platform::MsFromClocks(Duration([&] { PlaySampleAndWait(n.sample); })), expected_ms, 0.1) << n.name;
    EXPECT_EQ(TickCount, ticks) << n.name;
    ExpectIdleMachine(n.name);
    EXPECT_NEAR(platform::MsFromClocks(Duration([&] { PlaySampleAnimated(n.sample, StepAllWalkers); })),
                expected_ms, 0.1)
        << n.name;
    EXPECT_EQ(TickCount, ticks) << n.name;
    ExpectIdleMachine(n.name);
  }
  // The game tick goes on at its own rate afterwards.
  const uint16_t ticks = TickCount;
  RunFor(10 * platform::kBiosTickClocks);
  EXPECT_EQ(static_cast<uint16_t>(TickCount - ticks), 10);
}

TEST_F(Player, AOneByteSampleOutputsOneByteAndEnds) {
  const auto block = SampleBlock(1, 0x80);
  const Clocks duration = Duration([&] { PlaySampleAndWait(AsSample(block)); });
  EXPECT_GE(duration, 54u);
  EXPECT_LT(duration, 2u * 54) << "one period of the sample rate";
  EXPECT_EQ(SamplePosition, 1);
  ExpectIdleMachine("after one byte");
}

TEST_F(Player, TheSpeakerIsLowForThePulseCountOfEachByte) {
  // A steady byte gives a steady duty: high for 54 - count of every 54 clocks, told apart
  // from its neighbours to within a sixth of a clock.
  machine.SetSpeakerEnabled(true);
  for (const int value : {0x00, 93, 113, 0x80, 0xFF}) {
    const auto block = SampleBlock(4000, static_cast<uint8_t>(value));
    StartSample(AsSample(block).Pcm(), 4000, 22050);
    RunFor(100 * 54);
    const double duty = static_cast<double>(std::max(0, 54 - PulseTable[value])) / 54;
    EXPECT_NEAR(static_cast<double>(machine.speaker().Level()) / platform::Speaker::kFullLevel, duty, 0.003)
        << "sample value " << value;
    while (Playing) platform::Halt();
    StopSample();
  }
}

TEST_F(Player, AnimatedPlayStepsTheIconOnTheBeat) {
  ASSERT_EQ(GameStartSample.Length(), 35966);  // 1.63 s
  const Clocks start = machine.now();
  PlaySampleAnimated(GameStartSample, kIconOnly);
  ASSERT_EQ(icon_steps.size(), 15u);
  // The Beat flips every 1225 interrupts of 54 clocks: 55.4 ms, then a cycle each 110.9 ms.
  EXPECT_NEAR(platform::MsFromClocks(icon_steps[0] - start), 55.4, 1.1);
  for (size_t i = 1; i < icon_steps.size(); ++i) {
    EXPECT_NEAR(platform::MsFromClocks(icon_steps[i] - icon_steps[i - 1]), 110.9, 1.1) << "step " << i;
  }
}

TEST_F(Player, WaitTicksStepsTheIconOnOddTicks) {
  struct Case {
    uint16_t n;
    bool start_odd;
    size_t steps;
    uint16_t ticks;
  };
  for (const Case c : {Case{6, false, 3, 6}, Case{6, true, 4, 7}, Case{0, true, 1, 1}, Case{0, false, 0, 0}}) {
    while (((TickCount & 1) != 0) != c.start_odd) platform::Halt();
    icon_steps.clear();
      const uint16_t start = TickCount;
    WaitTicks(c.n, kIconOnly);
    RunFor(kPitHz / 500);  // the watch runs up to a millisecond behind
    EXPECT_EQ(icon_steps.size(), c.steps) << c.n << (c.start_odd ? " from an odd tick" : " from an even tick");
    EXPECT_EQ(static_cast<uint16_t>(TickCount - start), c.ticks) << c.n;
  }
}

TEST_F(Player, WithSoundOffEveryPlayReturnsAtOnceAndTheTonesStillSound) {
  SoundOn = 0;
  for (const krablo_test::NamedSample& n : krablo_test::kNamedSamples) {
    EXPECT_LT(Duration([&] { PlaySampleAndWait(n.sample); }), 100u) << n.name;
    EXPECT_LT(Duration([&] { PlaySampleAnimated(n.sample, StepAllWalkers); }), 100u) << n.name;
    ExpectIdleMachine(n.name);
  }
  RunFor(kPitHz / 100);
  EXPECT_TRUE(icon_steps.empty());
  const uint16_t ticks = TickCount;
  RunFor(3 * platform::kBiosTickClocks);
  EXPECT_EQ(static_cast<uint16_t>(TickCount - ticks), 3) << "the game tick keeps counting";
  for (const std::string& line : trace) EXPECT_NE(line, "speaker on") << "no sample sounded";
  SpeakerTone(400);
  EXPECT_EQ(trace.back(), "tone 2982");
  EXPECT_EQ(platform::InPort(0x61) & 0x03, 3);
}

TEST_F(Player, SoundSwitchedOffDuringASampleLetsItPlayToItsEnd) {
  const Clocks half = ExitSample.Length() * Clocks{54} / 2;
  machine.scheduler().At(machine.now() + half, [](Clocks) { SoundOn = 0; });
  EXPECT_NEAR(platform::MsFromClocks(Duration([] { PlaySampleAndWait(ExitSample); })), 654.1, 0.1);
  EXPECT_LT(Duration([] { PlaySampleAndWait(ExitSample); }), 100u) << "the next one is silent";
}

TEST_F(Player, BeforeTheGameTickASampleHandsTheTimerBackToTheBios) {
  platform::SetVector(8, &platform::BiosTimerInterrupt);
  StartSampleService();
  EXPECT_EQ(AfterSampleVector, &platform::BiosTimerInterrupt);
  PlaySampleAndWait(ClickSample);
  EXPECT_EQ(platform::GetVector(8), &platform::BiosTimerInterrupt);
  InstallGameTick();
  EXPECT_EQ(AfterSampleVector, &GameTickHandler);
}

}  // namespace
