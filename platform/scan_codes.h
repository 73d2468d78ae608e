// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard's own codes (XT set 1) that the program and the machine's BIOS act on: what a
// key sends to port 60h when it goes down, and the BIOS's keystrokes carry as their scan code.
// A release sends the same code with bit 7 set; a grey key sends kExtendedPrefix first, then
// the code of the key it doubles, so the grey arrows send the keypad's codes.
#pragma once
#include <cstdint>

namespace platform::scancode {

inline constexpr uint8_t kEsc = 0x01;
inline constexpr uint8_t kBackspace = 0x0E;
inline constexpr uint8_t kTab = 0x0F;
inline constexpr uint8_t kEnter = 0x1C;
inline constexpr uint8_t kCtrl = 0x1D;  // the left one; the right one behind the prefix
inline constexpr uint8_t kGrave = 0x29;
inline constexpr uint8_t kLeftShift = 0x2A;
inline constexpr uint8_t kSlash = 0x35;  // the keypad's slash behind the prefix
inline constexpr uint8_t kRightShift = 0x36;
inline constexpr uint8_t kKeypadMultiply = 0x37;
inline constexpr uint8_t kAlt = 0x38;  // the left one; the right one behind the prefix
inline constexpr uint8_t kSpace = 0x39;
inline constexpr uint8_t kCapsLock = 0x3A;
inline constexpr uint8_t kF1 = 0x3B;
inline constexpr uint8_t kF10 = 0x44;
inline constexpr uint8_t kNumLock = 0x45;
inline constexpr uint8_t kScrollLock = 0x46;
inline constexpr uint8_t kHome = 0x47;  // keypad 7, the first key of the keypad's cursor block
inline constexpr uint8_t kUp = 0x48;    // keypad 8
inline constexpr uint8_t kLeft = 0x4B;  // keypad 4
inline constexpr uint8_t kRight = 0x4D;  // keypad 6
inline constexpr uint8_t kDown = 0x50;  // keypad 2
inline constexpr uint8_t kDelete = 0x53;  // keypad period, the last key of the cursor block
inline constexpr uint8_t kF11 = 0x57;
inline constexpr uint8_t kF12 = 0x58;

inline constexpr uint8_t kReleaseBit = 0x80;
inline constexpr uint8_t kExtendedPrefix = 0xE0;

constexpr uint8_t Released(uint8_t code) { return static_cast<uint8_t>(code | kReleaseBit); }

}  // namespace platform::scancode
