// SPDX-License-Identifier: GPL-3.0-or-later
// How a test looks at the machine's memory: through the devices, as the hosts do. Unlike the
// program's own accesses, reading or writing here costs no machine time and reaches no
// interrupt point, so looking at the screen never changes what happens on it.
#pragma once
#include <cstdint>

#include "platform/machine.h"

namespace krablo_test {

inline uint8_t* Screen() { return platform::Machine::Current().video().frame_buffer(); }
inline uint8_t ScreenAt(int x, int y) { return Screen()[y * 320 + x]; }

inline uint8_t BiosByte(uint16_t offset) {
  return platform::Machine::Current().bios_data()[offset & 0xFF];
}
inline uint16_t BiosWord(uint16_t offset) {
  return static_cast<uint16_t>(BiosByte(offset) | BiosByte(static_cast<uint16_t>(offset + 1)) << 8);
}
inline void SetBiosWord(uint16_t offset, uint16_t value) {
  auto& data = platform::Machine::Current().bios_data();
  data[offset & 0xFF] = static_cast<uint8_t>(value);
  data[(offset + 1) & 0xFF] = static_cast<uint8_t>(value >> 8);
}

}  // namespace krablo_test
