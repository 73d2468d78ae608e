// SPDX-License-Identifier: GPL-3.0-or-later
// A digitized sound in the ".SMP" layout: the magic bytes, the PCM length and the rate as
// little-endian words, then unsigned 8-bit PCM with 80h as silence.
#pragma once
#include <cstdint>

// Only the header is declared; the PCM follows it in the same block.
struct Sample {
  uint8_t magic[4];
  uint8_t length[2];
  uint8_t rate[2];

  uint16_t Length() const { return static_cast<uint16_t>(length[0] | length[1] << 8); }
  uint16_t Rate() const { return static_cast<uint16_t>(rate[0] | rate[1] << 8); }
  const uint8_t* Pcm() const { return reinterpret_cast<const uint8_t*>(this) + 8; }
};
static_assert(sizeof(Sample) == 8);
