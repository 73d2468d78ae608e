// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sample_player.h"

#include <cstddef>

#include "common/panel_icon.h"
#include "platform/pc.h"
#include "sound/timer_tick.h"

namespace {

// How many consecutive sample values, from 0 upward, each count from 64 down to 1 covers.
// The middle of the range is linear (count = 160 - value); towards both ends it flattens,
// and every count above the 54 clocks of a 22 kHz period holds the speaker low throughout.
constexpr std::array<uint8_t, 64> kPulseRuns = {
    10, 12, 10, 9, 10, 10, 10, 10, 8, 5, 4, 4, 3, 2, 2, 2, 2,        // 64 .. 48
    1,  1,  1,  1, 1,  1,  1,  1,  1, 1, 1, 1, 1, 1, 1, 1, 1,        // 47 .. 31
    1,  1,  1,  1, 1,  1,  1,  1,  1, 1, 1, 1, 1,                    // 30 .. 18
    2,  2,  2,  2, 3,  4,  4,  5,  9, 12, 7, 11, 10, 10, 10, 9, 11,  // 17 .. 1
};

constexpr std::array<uint8_t, 256> PulseTableFromRuns() {
  std::array<uint8_t, 256> table{};
  std::size_t value = 0;
  uint8_t count = 64;
  for (const uint8_t run : kPulseRuns) {
    for (uint8_t i = 0; i < run && value < table.size(); ++i) table[value++] = count;
    --count;
  }
  return table;
}

constexpr int RunTotal() {
  int total = 0;
  for (const uint8_t run : kPulseRuns) total += run;
  return total;
}
static_assert(RunTotal() == 256, "the runs cover every sample value once");

constexpr uint8_t kSpeakerBits = platform::kPortBTimer2Gate | platform::kPortBSpeakerData;
constexpr uint16_t kBeatsPerSecond = 18;
// Channel 2, low byte only, one-shot.
constexpr uint8_t kChannel2OneShot = 0x90;

void StepAnimation(AnimationStep also) {
  if (also != kIconOnly) also();
  StepPanelIcon();
}

}  // namespace

uint8_t SoundOn = 0;
uint8_t Playing = 0;
uint8_t Beat = 0;
uint16_t BeatCounter = 0;
uint16_t BeatPeriod = 0;
const uint8_t* SampleData = nullptr;
uint16_t SampleLength = 0;
uint16_t SamplePosition = 0;
platform::InterruptHandler AfterSampleVector = nullptr;
const std::array<uint8_t, 256> PulseTable = PulseTableFromRuns();

void StartSampleService() {
  AfterSampleVector = platform::GetVector(kTimerInterrupt);
  SoundOn = 1;
}

void StartSample(const uint8_t* data, uint16_t length, uint16_t rate) {
  Playing = 0;
  if (SoundOn == 0) return;
  SampleData = data;
  SampleLength = length;
  SamplePosition = 0;
  platform::SetVector(kTimerInterrupt, &SampleHandler);
  if (rate != 0) {
    BeatPeriod = rate / kBeatsPerSecond;
    BeatCounter = 0;
    Beat = 0;
  }
  // Rate 0 is the game tick's own divisor, 65536.
  SetTimerRate(rate);
  Playing = 1;
  platform::OutPort(platform::ports::kPitControl, kChannel2OneShot);
  platform::OutPort(platform::ports::kPortB,
                    static_cast<uint8_t>(platform::InPort(platform::ports::kPortB) | kSpeakerBits));
}

void SampleHandler() {
  if (++BeatCounter >= BeatPeriod) {
    Beat ^= 1;
    BeatCounter = 0;
  }
  if (Playing != 0) {
    // Each write restarts the one-shot: low for that many clocks, then high until the next.
    platform::OutPort(platform::ports::kPitCounter2, PulseTable[SampleData[SamplePosition]]);
    if (++SamplePosition == SampleLength) Playing = 0;
  }
  platform::OutPort(platform::ports::kPicCommand, platform::kEndOfInterrupt);
}

void StopSample() {
  Playing = 0;
  platform::OutPort(platform::ports::kPortB,
                    static_cast<uint8_t>(platform::InPort(platform::ports::kPortB) & ~kSpeakerBits));
  SetTimerRate(0);
  platform::SetVector(kTimerInterrupt, AfterSampleVector);
}

void PlaySampleAndWait(const Sample& s) {
  StartSample(s.Pcm(), s.Length(), s.Rate());
  while (Playing != 0) platform::Halt();
  StopSample();
}

// The first step comes half a Beat cycle after the start, then one each cycle.
void PlaySampleAnimated(const Sample& s, AnimationStep also) {
  bool ready = true;
  StartSample(s.Pcm(), s.Length(), s.Rate());
  while (Playing != 0) {
    if (ready && Beat == 1) {
      StepAnimation(also);
      ready = false;
    } else {
      if (Beat == 0) ready = true;
      platform::Halt();
    }
  }
  StopSample();
}

// The body runs at least once: even a wait of 0 steps once when it finds an odd tick.
void WaitTicks(uint16_t n, AnimationStep also) {
  const uint16_t start = TickCount;
  for (;;) {
    if (TickIsOdd()) {
      StepAnimation(also);
      while (TickIsOdd()) platform::Halt();
    }
    if (static_cast<uint16_t>(TickCount - start) >= n) return;
    platform::Halt();
  }
}
