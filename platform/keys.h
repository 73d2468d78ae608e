// SPDX-License-Identifier: GPL-3.0-or-later
// Physical keys of a PC/AT keyboard, named by their XT set-1 make codes; the grey keys carry
// the E0h prefix in the high byte.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/scan_codes.h"

namespace platform {

using Key = uint16_t;  // make code, or 0xE000 | code for an E0-prefixed grey key

inline constexpr Key kExtendedKey = 0xE000;

constexpr bool IsExtended(Key key) { return (key & 0xFF00) == kExtendedKey; }
constexpr uint8_t ScanCode(Key key) { return static_cast<uint8_t>(key & ~scancode::kReleaseBit & 0xFF); }
// The grey key that sends `code` behind the prefix.
constexpr Key GreyKey(uint8_t code) { return static_cast<Key>(kExtendedKey | code); }

// Names as the headless script and the README use them ("Esc", "Left", "A", "F12", ...).
std::optional<Key> KeyFromName(std::string_view name);
// Every name KeyFromName knows, in scan-code order.
const std::vector<std::string_view>& KeyNames();

// The key and Shift needed to type one character on a US layout; nullopt if none can.
struct KeyStroke {
  Key key;
  bool shift;
};
std::optional<KeyStroke> KeyForCharacter(char c);
// The printable character a main-block key types on a US layout, with or without Shift;
// 0 for keys that type none (Enter, Esc, the keypad, the grey keys, ...).
char KeyCharacter(Key key, bool shift);

}  // namespace platform
