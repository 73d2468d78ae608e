// SPDX-License-Identifier: GPL-3.0-or-later
// What the program's work at the machine's interfaces costs in machine time, in PIT clocks.
// Time passes only by these costs and in Halt(), so a loop that polls or draws without
// halting still sees time go on; each cost belongs to what was done, never to the call that
// reached it, so rewriting a routine does not move the machine's timing. COST_MODEL.md
// beside this file gives the reasons.
#pragma once
#include "platform/clock.h"

namespace platform::cost {

inline constexpr Clocks kPortAccess = 2;      // IN or OUT of one byte
inline constexpr Clocks kInterruptFlag = 2;   // CLI or STI
inline constexpr Clocks kServiceCall = 2;     // INT 10h, 16h, 2Fh or 33h, whatever it does
inline constexpr Clocks kDosCall = 2;         // a vector, a file, the console
inline constexpr Clocks kBiosDataAccess = 2;  // a byte or a word of segment 0040h

// Video memory written by a drawing primitive, paid by the primitive once it has drawn.
// Four bytes a clock is a good 16-bit VGA card of the time (about 4.8 MB/s): a whole screen
// takes 13 ms, a quarter of a timer tick.
inline constexpr Clocks kVideoBytesPerClock = 4;

}  // namespace platform::cost
