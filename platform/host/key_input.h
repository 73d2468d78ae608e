// SPDX-License-Identifier: GPL-3.0-or-later
// A host's key presses and typed text as the machine takes them: the key's code, the
// characters its press typed on the host's layout, or both, as the BIOS would have it.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/host/key_map.h"
#include "platform/host/keyboard_feed.h"
#include "platform/keys.h"

namespace platform {

// A physical key goes down, having typed `text` on the host's layout (empty for none);
// true if the machine was handed anything.
bool PressKey(KeyboardFeed& feed, Key key, std::u32string_view text);

// The physical key `usage` goes down as the map has it. A key the player moved sends its PC
// key alone: what it typed on the host's layout belongs to the key it stands in for no more.
bool PressMappedKey(KeyboardFeed& feed, const KeyMap& map, int usage, std::u32string_view text);

// Text that came without a key of its own: composed characters, input methods, keys a PC
// lacks; true if the machine was handed anything.
bool TypeText(KeyboardFeed& feed, std::u32string_view text, uint8_t scan_code);

}  // namespace platform
