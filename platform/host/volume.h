// SPDX-License-Identifier: GPL-3.0-or-later
// The loudness the player set, applied to the speaker's samples on their way to the
// loudspeaker: the machine's sound stays as the program made it.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// `percent` 0 (silence) to 100 (as made).
inline void ApplyVolume(std::vector<int16_t>& samples, int percent) {
  if (percent >= 100) return;
  for (int16_t& sample : samples) sample = static_cast<int16_t>(sample * percent / 100);
}

}  // namespace platform
