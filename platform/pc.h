// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed numbers of the PC: its I/O ports, the BIOS data area, the interval timer's clock
// and modes, the BIOS's day, and the sizes of the two screens.
#pragma once
#include <cstdint>

namespace platform {

// I/O ports.
namespace ports {
inline constexpr uint16_t kPicCommand = 0x20;
inline constexpr uint16_t kPicMask = 0x21;
inline constexpr uint16_t kPitCounter0 = 0x40;  // counters 0, 1 and 2 at 40h, 41h and 42h
inline constexpr uint16_t kPitCounter1 = 0x41;
inline constexpr uint16_t kPitCounter2 = 0x42;
inline constexpr uint16_t kPitControl = 0x43;
inline constexpr uint16_t kKeyboardData = 0x60;
inline constexpr uint16_t kPortB = 0x61;
}  // namespace ports

// The bits of port 61h.
inline constexpr uint8_t kPortBTimer2Gate = 0x01;
inline constexpr uint8_t kPortBSpeakerData = 0x02;
inline constexpr uint8_t kPortBTimer2Output = 0x20;  // read only
inline constexpr uint8_t kPortBKeyboardAcknowledge = 0x80;

// The non-specific end-of-interrupt, written to port 20h.
inline constexpr uint8_t kEndOfInterrupt = 0x20;

// The interval timer: its input clock, the modes by their numbers, and the control word.
inline constexpr uint64_t kPitHz = 1193181;
namespace pit {
inline constexpr uint8_t kInterruptOnTerminalCount = 0;
inline constexpr uint8_t kRateGenerator = 2;
inline constexpr uint8_t kSquareWave = 3;
// The control word for port 43h that sets a counter's mode and has its count written low byte
// then high byte, counting in binary.
constexpr uint8_t ControlWord(int counter, uint8_t mode) {
  return static_cast<uint8_t>(counter << 6 | 0x30 | mode << 1);
}
}  // namespace pit

// One BIOS timer tick: counter 0 at divisor 65536. The BIOS's day ends at the tick count
// 1800B0h, which the timer's rate reaches 75 ms before 24 hours are up.
inline constexpr uint64_t kBiosTickClocks = 65536;
inline constexpr uint32_t kBiosTicksPerDay = 0x1800B0;

// Mode 13h: 320 x 200 pixels of a byte each, of which the BIOS speaks as 40 text columns.
// The text mode: 80 x 25 cells.
inline constexpr int kMode13Width = 320;
inline constexpr int kMode13Height = 200;
inline constexpr int kMode13Columns = 40;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

// Offsets within segment 0040h.
namespace bda {
inline constexpr uint16_t kEquipment = 0x00;  // the first byte: it never changes
inline constexpr uint16_t kKeyboardFlags = 0x17;
inline constexpr uint16_t kKeyboardFlags2 = 0x18;
inline constexpr uint16_t kKeyBufferHead = 0x1A;
inline constexpr uint16_t kKeyBufferTail = 0x1C;
inline constexpr uint16_t kKeyBuffer = 0x1E;  // 16 words, up to 0040:003Dh
inline constexpr uint16_t kKeyBufferEnd = 0x3E;
inline constexpr uint16_t kVideoMode = 0x49;
inline constexpr uint16_t kScreenColumns = 0x4A;
inline constexpr uint16_t kCursorPosition = 0x50;  // page 0: column, then row
inline constexpr uint16_t kTickCount = 0x6C;       // double word
inline constexpr uint16_t kMidnightFlag = 0x70;
inline constexpr uint16_t kKeyBufferStart = 0x80;  // where the buffer lies, as an AT BIOS
inline constexpr uint16_t kKeyBufferLimit = 0x82;  // keeps it
inline constexpr uint16_t kKeyboardFlags3 = 0x96;
}  // namespace bda

}  // namespace platform
