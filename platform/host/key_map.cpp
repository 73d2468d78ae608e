// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/key_map.h"

#include "platform/host/scancode_map.h"

namespace platform {
namespace {

// Past the last usage the PC keys stand at (the right-hand modifiers).
constexpr int kUsageEnd = 232;

}  // namespace

std::optional<Key> KeyMap::KeyAt(int usage) const {
  const auto moved = moved_.find(usage);
  return moved == moved_.end() ? KeyAtUsage(usage) : moved->second;
}

std::vector<std::pair<int, Key>> KeyMap::InForce() const {
  std::vector<std::pair<int, Key>> keys;
  for (int usage = 0; usage < kUsageEnd; ++usage) {
    if (const std::optional<Key> key = KeyAt(usage)) keys.emplace_back(usage, *key);
  }
  return keys;
}

std::string MoveKey(KeyMap& map, std::string_view physical, std::string_view pc_key, const UsageOfName& usage_of) {
  const std::optional<int> usage = usage_of(physical);
  if (!usage || *usage < 0 || *usage >= kUsageEnd) return "no key of this keyboard is named '" + std::string(physical) + "'";
  if (pc_key == kNoKey) {
    map.Move(*usage, std::nullopt);
    return "";
  }
  const std::optional<Key> key = KeyFromName(pc_key);
  if (!key) return "'" + std::string(pc_key) + "' is no PC key's name (see the README's key names)";
  map.Move(*usage, *key);
  return "";
}

std::string KeyMapText(const KeyMap& map, const NameOfUsage& name_of) {
  std::string text;
  for (const auto& [usage, key] : map.InForce()) text += "key." + name_of(usage) + " = " + std::string(KeyName(key)) + "\n";
  return text;
}

std::string_view KeyName(Key key) {
  for (std::string_view name : KeyNames()) {
    if (KeyFromName(name) == key) return name;
  }
  return "";
}

}  // namespace platform
