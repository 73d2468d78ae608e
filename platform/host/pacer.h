// SPDX-License-Identifier: GPL-3.0-or-later
// Machine time held to the wall clock: when each machine time is due, how long to wait
// before the machine may run on, and a fresh start after the host stalled.
#pragma once
#include <cstdint>

#include "platform/clock.h"

namespace platform {

class Pacer {
 public:
  // How far ahead of the wall clock a wait for the machine ends.
  static constexpr int64_t kLeadMicros = 1000;
  // How far it may fall behind before it is let off the time it lost instead of racing.
  static constexpr int64_t kStallMicros = 100000;

  void Start(Clocks machine_time, int64_t wall_micros);
  // Machine time runs `speed` times faster than the wall clock from the next Start on.
  void SetSpeed(int speed) { speed_ = speed; }
  int64_t DueAt(Clocks machine_time) const;
  // The latest machine time due by `wall_micros`.
  Clocks LatestDueBy(int64_t wall_micros) const;
  // Moves the origin when the machine, at `machine_time`, lags a stall behind; true if it did.
  bool CatchUp(Clocks machine_time, int64_t wall_micros);
  // Microseconds to wait before the machine may run on to `target`; 0 to go on now.
  int64_t WaitBefore(Clocks target, int64_t wall_micros) const;

 private:
  Clocks origin_machine_ = 0;
  int64_t origin_wall_ = 0;
  int speed_ = 1;
};

}  // namespace platform
