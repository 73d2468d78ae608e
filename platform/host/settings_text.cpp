// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/settings_text.h"

#include <algorithm>

namespace platform {
namespace {

// Parses text line by line into numbered name and value pairs, stopping at the first line it
// cannot read. A section header replaces the prefix put before the names that follow it. Lines are
// trimmed before they are tested, so indentation and a trailing carriage return do not matter.
// After an error, the settings read before it stay in the result.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsComment(std::string_view line) { return line.empty() || line[0] == '#' || line[0] == ';'; }

// What stands before a name in a section: "key." for "[keys]", nothing outside one.
std::optional<std::string> SectionPrefix(std::string_view header) {
  // The caller has seen '[', so back() is valid. A lone '[' fails here, which keeps size() - 2
  // from wrapping.
  if (header.back() != ']') return std::nullopt;
  std::string_view name = Trimmed(header.substr(1, header.size() - 2));
  if (name.empty() || name.find_first_of(" \t=[]") != std::string_view::npos) return std::nullopt;
  if (name.size() > 1 && name.back() == 's') name.remove_suffix(1);
  return std::string(name) + ".";
}

}  // namespace

SettingsText ReadSettingsText(std::string_view text) {
  SettingsText read;
  std::string prefix;
  int number = 1;
  for (size_t start = 0; start <= text.size(); ++number) {
    // Without a newline, end is text.size(), and start then passes it, ending the loop.
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    if (IsComment(line)) continue;
    if (line[0] == '[') {
      const std::optional<std::string> section = SectionPrefix(line);
      if (!section) {
        read.error = SettingsTextError{number, "a section is a name in brackets, as [keys]"};
        return read;
      }
      prefix = *section;
      continue;
    }
    // Only the first '=' splits, so a value may contain more.
    const size_t equals = line.find('=');
    const std::string_view name = Trimmed(line.substr(0, equals));
    if (equals == std::string_view::npos || name.empty()) {
      read.error = SettingsTextError{number, "not a setting: write name = value"};
      return read;
    }
    read.lines.push_back({number, prefix + std::string(name), std::string(Trimmed(line.substr(equals + 1)))});
  }
  return read;
}

}  // namespace platform
