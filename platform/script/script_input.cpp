// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script/script_input.h"

#include "platform/typed_keystroke.h"

namespace platform::script {

// A script's turn comes first among the events of its time, whenever it was scheduled, as if
// all of the script had been scheduled before the machine started; the action, scheduled once
// more then, comes after the events already there, as input handed over at that time does.
void AtInputTime(Machine& machine, Clocks when, std::function<void()> action) {
  Scheduler& scheduler = machine.scheduler();
  scheduler.AtFirst(when, [&scheduler, action = std::move(action)](Clocks at) {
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
    case Kind::Words:
    case Kind::Shot:
    case Kind::Dump: return false;
  }
  return false;
}

}  // namespace platform::script
