// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the sound queue near its mark while the sound card's clock and the wall clock that
// paces the machine drift apart: a sample in a hundred is left out or said twice, which no ear
// hears, instead of gaps when the queue runs dry or clicks when it overflows.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

struct QueueMarks {
  int low;   // below this many queued samples, stretch what comes
  int high;  // above it, squeeze it
};

// `samples` as they should go into a queue that holds `queued` samples now.
std::vector<int16_t> FitToQueue(const std::vector<int16_t>& samples, int queued, QueueMarks marks);

}  // namespace platform
