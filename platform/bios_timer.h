// SPDX-License-Identifier: GPL-3.0-or-later
// The BIOS's own timer handler on INT 8: it advances the tick count at 0040:006Ch and raises
// the midnight flag when the day is over.
#pragma once

namespace platform {

void BiosTimerInterrupt();

}  // namespace platform
