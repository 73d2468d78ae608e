// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/game_report.h"

#include "platform/machine.h"

namespace platform {

// Marks a game's start on the current machine and hands its host the report when the game ends.
void GameStarted() { Machine::Current().MarkGameStart(); }

void GameEnded(GameReport report) {
  Machine& machine = Machine::Current();
  // Both times are overwritten here, whatever the caller put in them.
  report.started = machine.game_started();
  report.ended = machine.now();
  machine.host().GameEnded(report);
}

}  // namespace platform
