// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script/script_feed.h"

#include "platform/close_signals.h"
#include "platform/script/script_input.h"

namespace platform::script {

void ScriptFeed::Start() {
  signals_at_start_ = CloseSignalsCaught();
  ScheduleNext(machine_.now());
}

bool ScriptFeed::stopped() const { return CloseSignalsCaught() != signals_at_start_; }

// An action's turn comes first at its time, as if all of the script had been scheduled at
// power-on: it reads the next action, and the action itself is handed over after what the
// machine's devices set for that time, as a host's input is.
void ScriptFeed::ScheduleNext(Clocks now) {
  std::optional<ScriptAction> action = reader_.Next();
  if (action) {
    const Clocks when = action->when;
    AtInputTime(machine_, when, [this, next = std::move(*action)] {
      if (!stopped()) perform_(next);
    });
    machine_.scheduler().AtFirst(when, [this](Clocks at) { ScheduleNext(at); });
    return;
  }
  if (!reader_.error()) return;
  AtInputTime(machine_, now, [this] { failed_(*reader_.error()); });
}

void TakeRecordingHeader(ScriptReader& reader, MachineConfig& config) {
  for (const ScriptAction* action = reader.Peek(); action != nullptr; action = reader.Peek()) {
    if (action->kind == ScriptAction::Kind::Seed) {
      config.time_of_day_ticks = action->seed;
    } else if (action->kind == ScriptAction::Kind::Words) {
      config.command_line = action->words;
    } else {
      return;
    }
    reader.Next();
  }
}

}  // namespace platform::script
