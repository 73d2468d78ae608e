// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/speaker_tone.h"

#include "platform/cpu.h"
#include "platform/pc.h"

namespace {
constexpr uint8_t kSpeakerBits = platform::kPortBTimer2Gate | platform::kPortBSpeakerData;
}  // namespace

void SpeakerOff() {
  const uint8_t value = platform::InPort(platform::ports::kPortB);
  platform::OutPort(platform::ports::kPortB, static_cast<uint8_t>(value & ~kSpeakerBits));
}

void SpeakerTone(uint16_t hz) {
  if (hz <= 18) return;
  const uint16_t divisor = static_cast<uint16_t>(platform::kPitHz / hz);
  const uint8_t value = platform::InPort(platform::ports::kPortB);
  // A tone that follows a tone (or a playing sample) only changes the count.
  if ((value & kSpeakerBits) == 0) {
    platform::OutPort(platform::ports::kPortB, static_cast<uint8_t>(value | kSpeakerBits));
    platform::OutPort(platform::ports::kPitControl,
                      platform::pit::ControlWord(2, platform::pit::kSquareWave));
  }
  platform::OutPort(platform::ports::kPitCounter2, static_cast<uint8_t>(divisor));
  platform::OutPort(platform::ports::kPitCounter2, static_cast<uint8_t>(divisor >> 8));
}
