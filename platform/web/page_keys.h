// SPDX-License-Identifier: GPL-3.0-or-later
// The keys the player moved on the page: the settings file's key lines ("key.KeyA = Left", or
// "KeyA = Left" under [keys]), the keys named by KeyboardEvent.code, kept in the browser's
// localStorage under krablo.keys.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/key_map.h"

namespace platform::web {

inline constexpr std::string_view kStoredKeysName = "krablo.keys";

// The map the stored text gives; a line it cannot take is left out, with a warning for it.
KeyMap StoredKeyMap(std::string_view stored, std::vector<std::string>& warnings);

}  // namespace platform::web
