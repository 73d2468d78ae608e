// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/audio_drift.h"

#include <cstddef>

namespace platform {
namespace {
constexpr size_t kOneIn = 100;
}  // namespace

std::vector<int16_t> FitToQueue(const std::vector<int16_t>& samples, int queued, QueueMarks marks) {
  const bool squeeze = queued > marks.high;
  const bool stretch = queued < marks.low;
  if (!squeeze && !stretch) return samples;
  std::vector<int16_t> fitted;
  fitted.reserve(samples.size() + samples.size() / kOneIn + 1);
  for (size_t i = 0; i < samples.size(); ++i) {
    const bool marked = i % kOneIn == kOneIn - 1;
    if (squeeze && marked) continue;
    fitted.push_back(samples[i]);
    if (stretch && marked) fitted.push_back(samples[i]);
  }
  return fitted;
}

}  // namespace platform
