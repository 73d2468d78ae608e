// SPDX-License-Identifier: GPL-3.0-or-later
// A script: the headless runner's input timeline: one command a line, turned into actions at machine times.
#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/script/script_time.h"

namespace platform::script {

struct ScriptAction {
  enum class Kind { Seed, Words, KeyDown, KeyUp, Keystroke, MouseMove, MouseButton, Shot, Dump, Close };
  Clocks when = 0;
  Kind kind = Kind::KeyDown;
  Key key = 0;
  int x = 0, y = 0;         // MouseMove
  int button = 0;           // MouseButton: 0 left, 1 right
  bool pressed = false;     // MouseButton
  std::string file;         // Shot, Dump
  uint32_t seed = 0;        // Seed: the BIOS tick count at power-on
  uint16_t keystroke = 0;   // Keystroke: scan code high, character low
  std::vector<std::string> words;  // Words: the game's command line
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// The longest line a script may have; a script of any length needs no more memory than that.
inline constexpr size_t kLongestScriptLine = 4096;

// Reads a script a line at a time, as its actions are wanted, and gives them in time order.
class ScriptReader {
 public:
  // Reads `file`, which stays the caller's to close; null is a script without lines. A close
  // signal that comes after this ends the script there.
  explicit ScriptReader(std::FILE* file);

  // The next action; nullopt at the end of the script or at the first bad line, which
  // error() then names.
  std::optional<ScriptAction> Next();
  // The action Next will give, left in the script; null where Next gives none.
  const ScriptAction* Peek();
  const std::optional<ScriptError>& error() const { return error_; }

 private:
  // The next line without its end; false at the end of the file or on an error.
  bool ReadLine(std::string& line);
  void ReadFailed();
  void Fail(std::string message) { error_ = ScriptError{line_number_, std::move(message)}; }

  std::FILE* file_;
  unsigned signals_at_start_;
  int line_number_ = 0;
  Clocks time_ = 0;  // the script's time, which the commands move on
  bool commands_before_ = false;  // a command was read: a seed can come no more
  bool header_over_ = false;      // a command but seed or words was read: words can come no more
  std::deque<ScriptAction> pending_;  // the actions of the lines read so far, not yet taken
  std::optional<ScriptError> error_;
};

// Parses the whole script; on a bad line, `error` names it and the result is empty.
std::vector<ScriptAction> ParseScript(std::string_view text, std::optional<ScriptError>& error);

// One line for each command: its arguments and what it does.
std::string ScriptCommandsHelp();

}  // namespace platform::script
