// SPDX-License-Identifier: GPL-3.0-or-later
// One game as the placer plays it, looked at every few milliseconds of machine time: it reads
// the piece in play and the walkers off the game's own state, chooses where each new piece goes,
// and asks for the keys that turn, move and drop it there, one at a time, watching each take
// effect before the next.
#pragma once
#include <deque>
#include <optional>
#include <string>

#include "tests/corpus/placer/plan.h"

namespace corpus {

struct KeyOrder {
  std::string key;
  int hold_ms = 40;
  int then_ms = 20;  // before the next look that may press a key
};

class GamePlayer {
 public:
  explicit GamePlayer(const GamePlan& plan) : plan_(plan) {}

  // A look at the game, which begins once its keyboard handler is in; the key it wants pressed
  // now, if any. over() holds once the game has ended.
  std::optional<KeyOrder> Look();
  bool over() const { return over_; }

 private:
  enum class Phase { Waiting, Steering, Dropping };

  bool PieceJustEntered() const;
  void Begin();
  std::optional<KeyOrder> Steer();

  GamePlan plan_;
  bool started_ = false;
  bool over_ = false;
  Phase phase_ = Phase::Waiting;
  int pieces_ = 0;
  int specials_given_ = 0;  // the last piece whose specials were asked for
  int planned_at_locked_ = -1;  // the count of locked pieces when the piece in hand entered
  PieceKind kind_ = 0;
  int target_turns_ = 0, target_column_ = 5;
  int keys_for_piece_ = 0;
  int looks_dropping_ = 0;
  std::deque<KeyOrder> queued_;
};

}  // namespace corpus
