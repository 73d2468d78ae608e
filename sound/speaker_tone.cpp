#include "sound/speaker_tone.h"

#include "platform/cpu.h"
#include "sound/timer_tick.h"

namespace {
constexpr uint8_t kSpeakerBits = 0x03;  // timer 2 gate, speaker data
}  // namespace

void SpeakerOff() {
  const uint8_t value = platform::InPort(0x61);
  platform::OutPort(0x61, static_cast<uint8_t>(value & ~kSpeakerBits));
}

void SpeakerTone(uint16_t hz) {
  if (hz <= 18) return;
  const uint16_t divisor = static_cast<uint16_t>(kTimerInputHz / hz);
  const uint8_t value = platform::InPort(0x61);
  // A tone that follows a tone (or a playing sample) only changes the count.
  if ((value & kSpeakerBits) == 0) {
    platform::OutPort(0x61, static_cast<uint8_t>(value | kSpeakerBits));
    platform::OutPort(0x43, 0xB6);
  }
  platform::OutPort(0x42, static_cast<uint8_t>(divisor));
  platform::OutPort(0x42, static_cast<uint8_t>(divisor >> 8));
}
