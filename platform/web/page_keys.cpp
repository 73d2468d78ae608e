// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/page_keys.h"

#include "platform/host/settings_text.h"
#include "platform/web/key_codes.h"

namespace platform::web {
namespace {

// Builds the player's key map from stored text, line by line, turning each problem into a warning
// that names its line, so one bad line doesn't cost the others.
constexpr std::string_view kKeyPrefix = "key.";

std::string Where(int line) { return std::string(kStoredKeysName) + " line " + std::to_string(line) + ": "; }

}  // namespace

KeyMap StoredKeyMap(std::string_view stored, std::vector<std::string>& warnings) {
  KeyMap map;
  const SettingsText text = ReadSettingsText(stored);
  const UsageOfName usage_of = [](std::string_view code) { return UsageOfCode(code); };
  for (const SettingLine& line : text.lines) {
    if (!line.name.starts_with(kKeyPrefix)) {
      warnings.push_back(Where(line.line) + "not a key's line, left alone: " + line.name);
      continue;
    }
    // For "key.KeyA" MoveKey gets "KeyA"; an empty refusal means the key was moved.
    const std::string refusal = MoveKey(map, std::string_view(line.name).substr(kKeyPrefix.size()), line.value, usage_of);
    if (!refusal.empty()) warnings.push_back(Where(line.line) + refusal);
  }
  // The lines that were read are already in the map, so an error in the text adds only a warning.
  if (text.error) warnings.push_back(Where(text.error->line) + text.error->message + "; the lines from it on are left alone");
  return map;
}

}  // namespace platform::web
