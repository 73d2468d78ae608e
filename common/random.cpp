// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/random.h"

#include "platform/dos.h"

namespace {
uint32_t RandSeed = 0;
}  // namespace

void Randomize() {
  const platform::TimeOfDay time = platform::GetTime();
  RandSeed = (uint32_t{time.hour} << 24) | (uint32_t{time.minute} << 16) |
             (uint32_t{time.second} << 8) | time.hundredths;
}

uint16_t Random(uint16_t n) {
  RandSeed = RandSeed * 134775813u + 1u;
  return static_cast<uint16_t>((uint64_t{RandSeed} * n) >> 32);
}
