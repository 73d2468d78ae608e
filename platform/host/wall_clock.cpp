// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/wall_clock.h"

#include <chrono>
#include <ctime>

#include "platform/clock.h"
#include "platform/pc.h"

namespace platform {

int64_t WallMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

uint64_t MicrosecondsSinceMidnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
  const uint64_t whole = static_cast<uint64_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  return whole * 1000000 + static_cast<uint64_t>(micros);
}

uint32_t BiosTicksAt(uint64_t microseconds_since_midnight) {
  // The BIOS's day has 1800B0h ticks; the clock's rate would make the last seconds count past it.
  constexpr uint64_t kLastTick = kBiosTicksPerDay - 1;
  const uint64_t ticks = microseconds_since_midnight * kPitHz / (kBiosTickClocks * 1000000);
  return static_cast<uint32_t>(ticks < kLastTick ? ticks : kLastTick);
}

}  // namespace platform
