// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/corpus/placer/recorded_input.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/script/script_commands.h"
#include "platform/script/script_input.h"

namespace corpus {

using platform::script::ScriptAction;

// Each call builds the same input twice, as the command text for the recording and as the
// ScriptAction that performs it, and passes both to At. At gives AtInputTime one callback, which
// notes the command and then performs the action. A recording line and the input it stands for
// thus come from the same arguments.
void RecordedInput::Key(platform::Clocks when, std::string_view name, bool down) {
  const std::optional<platform::Key> key = platform::KeyFromName(name);
  if (!key) {
    // A string_view need not end in a zero byte, so its length goes along with the pointer.
    std::fprintf(stderr, "krablo-corpus-placer: no key is named %.*s\n", static_cast<int>(name.size()), name.data());
    std::exit(1);
  }
  ScriptAction action;
  action.kind = down ? ScriptAction::Kind::KeyDown : ScriptAction::Kind::KeyUp;
  action.key = *key;
  At(when, platform::script::KeyCommand(*key, down), action);
}

void RecordedInput::Move(platform::Clocks when, int x, int y) {
  ScriptAction action;
  action.kind = ScriptAction::Kind::MouseMove;
  action.x = x;
  action.y = y;
  At(when, platform::script::MoveCommand(x, y), action);
}

void RecordedInput::LeftButton(platform::Clocks when, bool pressed) {
  ScriptAction action;
  action.kind = ScriptAction::Kind::MouseButton;
  action.button = 0;
  action.pressed = pressed;
  At(when, platform::script::ButtonCommand(action.button, pressed), action);
}

void RecordedInput::At(platform::Clocks when, std::string command, const ScriptAction& action) {
  // The callback keeps its own command and action but only a pointer to this object, which must
  // outlive it, as must the machine and the recorder.
  platform::script::AtInputTime(machine_, when, [this, command = std::move(command), action] {
    recorder_.Note(machine_.now(), command);
    platform::script::PerformInput(machine_, action);
  });
}

}  // namespace corpus
