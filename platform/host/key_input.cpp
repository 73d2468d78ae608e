// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/key_input.h"

#include "platform/host/key_typing.h"

namespace platform {

bool PressKey(KeyboardFeed& feed, Key key, std::u32string_view text) {
  bool handed = false;
  if (feed.BiosTypes() && IsTypingKey(key)) {
    const KeyPressPlan plan = PlanTypingKey(key, text, feed.shift_state());
    for (uint16_t word : plan.keystrokes) feed.Type(word);
    handed = !plan.keystrokes.empty();
    if (!plan.send_key) return handed;
  }
  feed.Press(key);
  return true;
}

bool PressMappedKey(KeyboardFeed& feed, const KeyMap& map, int usage, std::u32string_view text) {
  const std::optional<Key> key = map.KeyAt(usage);
  if (!map.moved(usage)) return key ? PressKey(feed, *key, text) : TypeText(feed, text, 0);
  if (!key) return false;
  feed.Press(*key);
  return true;
}

bool TypeText(KeyboardFeed& feed, std::u32string_view text, uint8_t scan_code) {
  if (text.empty() || !feed.BiosTypes()) return false;
  for (uint16_t word : Keystrokes(text, scan_code)) feed.Type(word);
  return true;
}

}  // namespace platform
