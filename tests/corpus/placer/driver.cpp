// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/corpus/placer/driver.h"

namespace corpus {
namespace {

using platform::Clocks;
using platform::ClocksFromMs;

const Clocks kLookEvery = ClocksFromMs(10);
// A key goes down a little after the look that chose it, never at the look's own time.
const Clocks kReaction = ClocksFromMs(1);

}  // namespace

void Driver::Start() {
  machine_.scheduler().At(machine_.now() + kLookEvery, [this](Clocks at) { Look(at); });
}

void Driver::Look(Clocks now) {
  // The next look is booked before any step is taken, so looks keep coming while a step is busy,
  // and after the last step too.
  machine_.scheduler().At(now + kLookEvery, [this](Clocks at) { Look(at); });
  while (now >= busy_until_ && !finished() && Take(recording_.steps[step_], now)) ++step_;
}

bool Driver::Take(const Step& step, Clocks now) {
  switch (step.kind) {
    case Step::Kind::Wait: busy_until_ = now + ClocksFromMs(step.ms); return true;
    case Step::Kind::Press: Press(now, KeyOrder{step.key, 40, 100}); return true;
    case Step::Kind::Click: {
      const Clocks down = now + kReaction;
      input_.Move(down, step.x, step.y);
      input_.LeftButton(down, true);
      input_.LeftButton(down + ClocksFromMs(40), false);
      // Busy through the 40 ms hold and 100 ms more, so the next step cannot overlap the click.
      busy_until_ = down + ClocksFromMs(140);
      return true;
    }
    case Step::Kind::Game: {
      // The player lives across looks, as a game takes many of them, and is dropped at the end so
      // that the next Game step starts a new one.
      if (!game_) game_.emplace(step.game);
      if (const std::optional<KeyOrder> key = game_->Look()) Press(now, *key);
      if (!game_->over()) return false;
      game_.reset();
      return true;
    }
  }
  return true;
}

// With a hold of 40 and a pause of 20, a look at 1000 ms puts the key down at 1001, up at 1041 and
// is busy until 1061, so the look at 1070 is the next to act.
void Driver::Press(Clocks now, const KeyOrder& order) {
  const Clocks down = now + kReaction, up = down + ClocksFromMs(order.hold_ms);
  input_.Key(down, order.key, true);
  input_.Key(up, order.key, false);
  busy_until_ = up + ClocksFromMs(order.then_ms);
}

}  // namespace corpus
