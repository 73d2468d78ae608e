// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/recording_replay.h"

#include <utility>

#include "platform/script/script_input.h"

namespace platform {

// Passes scripted actions to the machine through PerformInput while the loop keeps the pace.
RecordingReplay::RecordingReplay(Machine& machine, PacedLoop& loop, script::ScriptReader& script,
                                 script::ScriptFeed::Failed failed)
    : machine_(machine),
      loop_(loop),
      feed_(
          machine, script, [&machine](const script::ScriptAction& action) { script::PerformInput(machine, action); },
          std::move(failed)),
      audible_(machine.speaker().Enabled()) {}

void RecordingReplay::SetSpeed(int speed) {
  speed_ = speed;
  loop_.SetSpeed(speed);
  // audible_ is read once, at construction, so a return to 1x restores sound but leaves a speaker
  // that was disabled then silent.
  machine_.SetSpeakerEnabled(audible_ && speed == 1);
}

}  // namespace platform
