// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script/script_commands.h"

#include <cstdio>

#include "platform/script/escaped_text.h"
#include "platform/script/script_time.h"

namespace platform::script {
namespace {

// Builds the text of script lines, the command word first and then its arguments, for a recorder
// to write. The words come from script_commands.h, which ScriptReader parses by, so a change there
// reaches both sides.
std::string Command(std::string_view word, std::string_view argument) {
  return std::string(word) + " " + std::string(argument);
}

// Every key the desktop sends has a name in the script.
std::string_view KeyName(Key key) {
  for (std::string_view name : KeyNames()) {
    // Takes the first name that KeyFromName turns back into this key; a key without one gives an
    // empty name.
    if (KeyFromName(name) == key) return name;
  }
  return {};
}

}  // namespace

std::string SeedCommand(uint32_t seed) { return Command(words::kSeed, std::to_string(seed)); }

std::string WordsCommand(const std::vector<std::string>& command_line) {
  std::string command(words::kWords);
  for (const std::string& word : command_line) command += " " + EscapeWord(word);
  return command;
}

std::string AtCommand(Clocks when) { return Command(words::kAt, ScriptTime(when)); }

std::string KeyCommand(Key key, bool pressed) { return Command(pressed ? words::kDown : words::kUp, KeyName(key)); }

std::string KeystrokeCommand(uint16_t keystroke) {
  char hex[8];
  // Padded to four digits: 0x1E becomes 001E.
  std::snprintf(hex, sizeof hex, "%04X", keystroke);
  return Command(words::kKeystroke, hex);
}

std::string MoveCommand(int x, int y) { return Command(words::kMove, std::to_string(x) + " " + std::to_string(y)); }

std::string ButtonCommand(int button, bool pressed) {
  // button must be 0 or 1, as it indexes kButtons directly.
  return Command(pressed ? words::kMouseDown : words::kMouseUp, words::kButtons[button]);
}

}  // namespace platform::script
