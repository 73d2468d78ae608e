// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/pacer.h"

#include <algorithm>

namespace platform {

void Pacer::Start(Clocks machine_time, int64_t wall_micros) {
  origin_machine_ = machine_time;
  origin_wall_ = wall_micros;
}

int64_t Pacer::DueAt(Clocks machine_time) const {
  const Clocks since = machine_time > origin_machine_ ? machine_time - origin_machine_ : 0;
  return origin_wall_ + static_cast<int64_t>(since * 1000000 / (kPitHz * static_cast<Clocks>(speed_)));
}

Clocks Pacer::LatestDueBy(int64_t wall_micros) const {
  const int64_t since = std::max<int64_t>(0, wall_micros - origin_wall_);
  return origin_machine_ + static_cast<Clocks>(since) * kPitHz * static_cast<Clocks>(speed_) / 1000000;
}

bool Pacer::CatchUp(Clocks machine_time, int64_t wall_micros) {
  if (wall_micros - DueAt(machine_time) <= kStallMicros) return false;
  Start(machine_time, wall_micros);
  return true;
}

int64_t Pacer::WaitBefore(Clocks target, int64_t wall_micros) const {
  return std::max<int64_t>(0, DueAt(target) - kLeadMicros - wall_micros);
}

}  // namespace platform
