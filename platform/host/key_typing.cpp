// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/key_typing.h"

#include "platform/host/typed_text.h"

namespace platform {
namespace {

constexpr Key kIsoKey = 0x56;  // beside left Shift; no US character

char UsCharacter(Key key, ShiftState state) {
  const char plain = KeyCharacter(key, false);
  const bool letter = plain >= 'a' && plain <= 'z';
  return KeyCharacter(key, state.shift != (letter && state.caps_lock));
}

}  // namespace

bool IsTypingKey(Key key) { return key == kIsoKey || KeyCharacter(key, false) != 0; }

KeyPressPlan PlanTypingKey(Key key, std::u32string_view text, ShiftState state) {
  KeyPressPlan plan;
  if (text.empty()) {
    plan.send_key = state.ctrl_or_alt;
    return plan;
  }
  const char us = UsCharacter(key, state);
  if (text.size() == 1 && us != 0 && text[0] == static_cast<unsigned char>(us)) return plan;
  plan.send_key = false;
  plan.keystrokes = Keystrokes(text, ScanCode(key));
  return plan;
}

std::vector<uint16_t> Keystrokes(std::u32string_view text, uint8_t scan_code) {
  std::vector<uint16_t> words;
  for (char32_t c : text) {
    const std::optional<uint8_t> code = DosCharacter(c);
    if (code) words.push_back(static_cast<uint16_t>(scan_code << 8 | *code));
  }
  return words;
}

}  // namespace platform
