#include "platform/headless/script_input.h"

#include "platform/typed_keystroke.h"

namespace platform::headless {

// A script's events are all scheduled before the machine starts, so they would come first
// among the events of their time; scheduled once more when their time has come, they come
// after the events already there, as input handed over at that time does.
void AtInputTime(Machine& machine, Clocks when, std::function<void()> action) {
  Scheduler& scheduler = machine.scheduler();
  scheduler.At(when, [&scheduler, action = std::move(action)](Clocks at) {
    scheduler.At(at, [action](Clocks) { action(); });
  });
}

bool PerformInput(Machine& machine, const ScriptAction& action) {
  using Kind = ScriptAction::Kind;
  switch (action.kind) {
    case Kind::KeyDown: machine.keyboard().Press(action.key, machine.now()); return true;
    case Kind::KeyUp: machine.keyboard().Release(action.key, machine.now()); return true;
    case Kind::Keystroke: {
      const uint16_t word = action.keystroke;
      machine.AtNextWait([&machine, word] { StoreTypedKeystroke(machine, word); });
      return true;
    }
    case Kind::MouseMove: machine.mouse().MoveTo(action.x, action.y); return true;
    case Kind::MouseButton: machine.mouse().Button(action.button, action.pressed); return true;
    case Kind::Close: machine.RequestClose(); return true;
    case Kind::Seed:
    case Kind::Shot:
    case Kind::Dump: return false;
  }
  return false;
}

}  // namespace platform::headless
