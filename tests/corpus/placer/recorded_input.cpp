#include "tests/corpus/placer/recorded_input.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/headless/script_input.h"

namespace corpus {

using platform::headless::ScriptAction;

void RecordedInput::Key(platform::Clocks when, std::string_view name, bool down) {
  const std::optional<platform::Key> key = platform::KeyFromName(name);
  if (!key) {
    std::fprintf(stderr, "krablo-corpus-placer: no key is named %.*s\n", static_cast<int>(name.size()), name.data());
    std::exit(1);
  }
  ScriptAction action;
  action.kind = down ? ScriptAction::Kind::KeyDown : ScriptAction::Kind::KeyUp;
  action.key = *key;
  At(when, (down ? "down " : "up ") + std::string(name), action);
}

void RecordedInput::Move(platform::Clocks when, int x, int y) {
  ScriptAction action;
  action.kind = ScriptAction::Kind::MouseMove;
  action.x = x;
  action.y = y;
  At(when, "move " + std::to_string(x) + " " + std::to_string(y), action);
}

void RecordedInput::LeftButton(platform::Clocks when, bool pressed) {
  ScriptAction action;
  action.kind = ScriptAction::Kind::MouseButton;
  action.button = 0;
  action.pressed = pressed;
  At(when, pressed ? "mousedown left" : "mouseup left", action);
}

void RecordedInput::At(platform::Clocks when, std::string command, const ScriptAction& action) {
  platform::headless::AtInputTime(machine_, when, [this, command = std::move(command), action] {
    recorder_.Note(machine_.now(), command);
    platform::headless::PerformInput(machine_, action);
  });
}

}  // namespace corpus
