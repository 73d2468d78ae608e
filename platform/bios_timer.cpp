// The BIOS's INT 8 handler: the tick count since midnight at 0040:006Ch.
#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace platform {

void BiosTimerInterrupt() {
  constexpr uint32_t kTicksPerDay = 0x1800B0;
  uint32_t ticks = ReadBiosWord(bda::kTickCount) | (uint32_t{ReadBiosWord(bda::kTickCount + 2)} << 16);
  if (++ticks >= kTicksPerDay) {
    ticks = 0;
    WriteBiosByte(bda::kMidnightFlag, 1);
  }
  WriteBiosWord(bda::kTickCount, static_cast<uint16_t>(ticks));
  WriteBiosWord(bda::kTickCount + 2, static_cast<uint16_t>(ticks >> 16));
  OutPort(0x20, 0x20);
}

}  // namespace platform
