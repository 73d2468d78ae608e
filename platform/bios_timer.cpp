// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bios_timer.h"

#include "platform/cpu.h"
#include "platform/memory.h"
#include "platform/pc.h"

namespace platform {

void BiosTimerInterrupt() {
  uint32_t ticks = ReadBiosWord(bda::kTickCount) | (uint32_t{ReadBiosWord(bda::kTickCount + 2)} << 16);
  if (++ticks >= kBiosTicksPerDay) {
    ticks = 0;
    WriteBiosByte(bda::kMidnightFlag, 1);
  }
  WriteBiosWord(bda::kTickCount, static_cast<uint16_t>(ticks));
  WriteBiosWord(bda::kTickCount + 2, static_cast<uint16_t>(ticks >> 16));
  OutPort(ports::kPicCommand, kEndOfInterrupt);
}

}  // namespace platform
