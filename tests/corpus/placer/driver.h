// SPDX-License-Identifier: GPL-3.0-or-later
// Plays a recording's steps on the machine, one look every few milliseconds of machine time:
// waits, keys and clicks on the title screen and the table, and whole games through a
// GamePlayer. Every key is held for a while and let go, as a player's fingers do.
#pragma once
#include <optional>

#include "platform/machine.h"
#include "tests/corpus/placer/game_player.h"
#include "tests/corpus/placer/plan.h"
#include "tests/corpus/placer/recorded_input.h"

namespace corpus {

class Driver {
 public:
  Driver(platform::Machine& machine, RecordedInput& input, const Recording& recording)
      : machine_(machine), input_(input), recording_(recording) {}

  // The first look; each look schedules the next.
  void Start();
  bool finished() const { return step_ >= recording_.steps.size(); }

 private:
  void Look(platform::Clocks now);
  // True when the step is done and the next one may begin.
  bool Take(const Step& step, platform::Clocks now);
  void Press(platform::Clocks now, const KeyOrder& order);

  platform::Machine& machine_;
  RecordedInput& input_;
  const Recording& recording_;
  size_t step_ = 0;
  platform::Clocks busy_until_ = 0;
  std::optional<GamePlayer> game_;
};

}  // namespace corpus
