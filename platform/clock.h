// SPDX-License-Identifier: GPL-3.0-or-later
// Machine time: everything in the PC happens at a count of PIT input clocks.
#pragma once
#include <cstdint>

#include "platform/pc.h"

namespace platform {

using Clocks = uint64_t;

constexpr Clocks ClocksFromMs(uint64_t ms) { return (ms * kPitHz + 500) / 1000; }
constexpr double MsFromClocks(Clocks c) { return static_cast<double>(c) * 1000.0 / kPitHz; }

}  // namespace platform
