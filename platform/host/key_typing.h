// SPDX-License-Identifier: GPL-3.0-or-later
// What a key press that types a character becomes while the BIOS's keyboard handler is in
// force. The host's layout decides what a key types, the BIOS knows only the US layout,
// and the two must not both type it:
// - the key types what the US layout gives it (or nothing, with Ctrl or Alt held): its make
//   code goes to the keyboard and the BIOS makes the keystroke from it;
// - it types anything else: the make code is held back and the typed characters go into the
//   BIOS buffer in its place, in the program's code page, with the key's scan code;
// - it types nothing with neither Ctrl nor Alt held (a dead key): nothing reaches the machine;
//   the character it composes comes with the next key.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace platform {

// The state of the machine's keyboard that decides what the BIOS would type.
struct ShiftState {
  bool shift = false;
  bool caps_lock = false;
  bool ctrl_or_alt = false;
};

struct KeyPressPlan {
  bool send_key = true;
  std::vector<uint16_t> keystrokes;  // BIOS buffer words: scan code high, character low
};

// The main-block keys that type characters on some layout.
bool IsTypingKey(Key key);

KeyPressPlan PlanTypingKey(Key key, std::u32string_view text, ShiftState state);

// BIOS buffer words for typed text; characters the code page lacks are left out.
std::vector<uint16_t> Keystrokes(std::u32string_view text, uint8_t scan_code);

}  // namespace platform
