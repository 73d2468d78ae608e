// The headless runner's input timeline: one command a line, turned into actions at machine times.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/keys.h"

namespace platform::headless {

struct ScriptAction {
  enum class Kind { Seed, KeyDown, KeyUp, Keystroke, MouseMove, MouseButton, Shot, Dump, Close };
  Clocks when = 0;
  Kind kind = Kind::KeyDown;
  Key key = 0;
  int x = 0, y = 0;         // MouseMove
  int button = 0;           // MouseButton: 0 left, 1 right
  bool pressed = false;     // MouseButton
  std::string file;         // Shot, Dump
  uint32_t seed = 0;        // Seed: the BIOS tick count at power-on
  uint16_t keystroke = 0;   // Keystroke: scan code high, character low
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Parses the whole script; on a bad line, `error` names it and the result is empty.
std::vector<ScriptAction> ParseScript(std::string_view text, std::optional<ScriptError>& error);

// One line for each command: its arguments and what it does.
std::string ScriptCommandsHelp();

// The latest machine time a script or --until may name: a million seconds.
inline constexpr Clocks kLatestTime = 1000000 * kPitHz;

// "250ms", "1.5s", "18t": a machine time up to kLatestTime; nullopt when it is not one.
std::optional<Clocks> ParseTime(std::string_view text);

}  // namespace platform::headless
