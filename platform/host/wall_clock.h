// SPDX-License-Identifier: GPL-3.0-or-later
// The host's clocks: a steady one for pacing the machine, and the time of day that sets the
// BIOS's tick count at power-on.
#pragma once
#include <cstdint>

namespace platform {

// Microseconds on a clock that never goes back.
int64_t WallMicros();

// Local time of day.
uint64_t MicrosecondsSinceMidnight();

// The BIOS tick count at a time of day, for the machine's clock at power-on.
uint32_t BiosTicksAt(uint64_t microseconds_since_midnight);

}  // namespace platform
