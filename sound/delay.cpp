// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/delay.h"

#include "platform/cpu.h"
#include "platform/memory.h"
#include "sound/console_keys.h"

uint16_t LoopsPerMs = 0;

namespace {

// One pass of the delay loop: a 32-bit decrement that stops on a borrow, and a comparison of
// one BIOS data byte with a kept value. The calibration and the delay run the same pass, so
// LoopsPerMs passes take a millisecond.
bool DelayPass(uint32_t& counter, uint16_t watched, uint8_t kept) {
  const bool borrow = counter == 0;
  --counter;
  if (borrow) return false;
  return platform::ReadBiosByte(watched) == kept;
}

}  // namespace

void CalibrateDelay() {
  ClearPendingScanCode();
  const uint8_t before = platform::ReadBiosByte(platform::bda::kTickCount);
  uint8_t kept = before;
  while ((kept = platform::ReadBiosByte(platform::bda::kTickCount)) == before) platform::Halt();

  uint32_t counter = 0xFFFFFFE4u;
  while (DelayPass(counter, platform::bda::kTickCount, kept)) {
  }
  const uint32_t quotient = ~counter / 55;
  // A machine too fast for a 16-bit count gets the longest delay the count can give.
  LoopsPerMs = static_cast<uint16_t>(quotient > 0xFFFF ? 0xFFFF : quotient);
}

void DelayMs(uint16_t ms) {
  if (ms == 0) return;
  const uint8_t kept = platform::ReadBiosByte(platform::bda::kEquipment);
  for (uint16_t i = 0; i < ms; ++i) {
    uint32_t counter = LoopsPerMs;
    while (DelayPass(counter, platform::bda::kEquipment, kept)) {
    }
  }
}
