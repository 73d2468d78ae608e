// Machine time: everything in the PC happens at a count of PIT input clocks.
#pragma once
#include <cstdint>

namespace platform {

using Clocks = uint64_t;

inline constexpr Clocks kPitHz = 1193181;
// One BIOS timer tick: channel 0 at divisor 65536.
inline constexpr Clocks kBiosTickClocks = 65536;

constexpr Clocks ClocksFromMs(uint64_t ms) { return (ms * kPitHz + 500) / 1000; }
constexpr double MsFromClocks(Clocks c) { return static_cast<double>(c) * 1000.0 / kPitHz; }

}  // namespace platform
