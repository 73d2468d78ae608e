// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/game_lines.h"

#include <cstdio>

#include "platform/host/typed_text.h"

namespace platform::headless {
namespace {

// The name holds printable characters only (typed_text.h): the quote and the backslash are
// all JSON asks to escape.
std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  // Going byte by byte cannot break a longer character, since every byte of a UTF-8 sequence
  // beyond ASCII is 0x80 or above and so never equals a quote or a backslash.
  for (const char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Milliseconds(Clocks when) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", MsFromClocks(when));
  return text;
}

}  // namespace

std::string GameLine(const GameReport& game) {
  // The name is turned into UTF-8 before it is escaped, as JsonString expects. The other values
  // are numbers or fixed words and need no escaping; the times stay unquoted so that they read as
  // JSON numbers.
  return "{\"name\":" + JsonString(Utf8FromDos(game.name)) + ",\"score\":" + std::to_string(game.score) +
         ",\"lines\":" + std::to_string(game.lines) + ",\"level\":" + std::to_string(game.level) +
         ",\"crushed\":" + std::to_string(game.crushed) + ",\"keys\":" + std::to_string(game.keys) +
         ",\"crush\":\"" + (game.crush_mode ? "on" : "off") + "\",\"start_level\":" +
         std::to_string(game.start_level) + ",\"start_height\":" + std::to_string(game.start_height) +
         ",\"started_ms\":" + Milliseconds(game.started) + ",\"ended_ms\":" + Milliseconds(game.ended) + "}\n";
}

}  // namespace platform::headless
