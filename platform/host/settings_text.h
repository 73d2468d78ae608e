// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a settings file: "name = value" lines, '#' or ';' comments, blank lines, and
// "[section]" headers that put the section's name, in the singular, before the names below
// them ("[keys]" then "A = Left" is "key.A = Left"). The desktop's settings file and the page's stored key map
// are both in it.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SettingLine {
  int line = 0;  // counted from 1, for messages
  std::string name;
  std::string value;
};

struct SettingsTextError {
  int line = 0;
  std::string message;
};

struct SettingsText {
  std::vector<SettingLine> lines;
  std::optional<SettingsTextError> error;  // the first line that is none of the above
};

SettingsText ReadSettingsText(std::string_view text);

}  // namespace platform
