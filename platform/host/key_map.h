// SPDX-License-Identifier: GPL-3.0-or-later
// Which PC key each physical key of the host sends: the one in the same place on a PC/AT
// keyboard, unless the player moved it. The machine sees only PC keys, so a moved key never
// changes the game.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keys.h"

namespace platform {

// A host's name of a physical key (SDL's "A", the page's "KeyA") as its USB HID usage, and back.
using UsageOfName = std::function<std::optional<int>(std::string_view name)>;
using NameOfUsage = std::function<std::string(int usage)>;

inline constexpr std::string_view kNoKey = "None";  // a key moved to it sends nothing

class KeyMap {
 public:
  std::optional<Key> KeyAt(int usage) const;
  // nullopt: the key sends nothing.
  void Move(int usage, std::optional<Key> key) { moved_[usage] = key; }
  bool moved(int usage) const { return moved_.contains(usage); }
  // Every physical key that sends a PC key, in usage order.
  std::vector<std::pair<int, Key>> InForce() const;

 private:
  std::map<int, std::optional<Key>> moved_;
};

// "A" to "Left": the physical key by the host's name, the PC key by its name in keys.h, or
// None. The reason when either is not a key's name; empty when the key was moved.
std::string MoveKey(KeyMap& map, std::string_view physical, std::string_view pc_key, const UsageOfName& usage_of);

// The map as settings lines, "key.A = Left", one for every physical key that sends a PC key.
std::string KeyMapText(const KeyMap& map, const NameOfUsage& name_of);

// A PC key's name as KeyFromName takes it.
std::string_view KeyName(Key key);

}  // namespace platform
