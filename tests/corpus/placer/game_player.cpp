// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/corpus/placer/game_player.h"

#include <numeric>

#include "play/keyboard_handler.h"
#include "play/piece_statistics.h"
#include "play/play_loop.h"
#include "sound/sample_player.h"
#include "walkers/walker.h"

namespace corpus {
namespace {

constexpr int8_t kEntryColumn = 5;
// A piece that has not reached its place after this many keys is dropped where it is.
constexpr int kMostKeysForAPiece = 14;
// Looks while a dropped piece has not come to rest, before it is steered again.
constexpr int kLooksForADrop = 300;

int LockedPieces() {
  return std::accumulate(PieceStats.PieceCounts.begin(), PieceStats.PieceCounts.end(), 0);
}

PieceShape Turned(PieceKind kind, int turns) {
  PieceShape shape = PieceTable[kind];
  for (int i = 0; i < turns; ++i) RotateShape(shape, 0);
  return shape;
}

WalkerCells CellsOfWalkers() {
  WalkerCells cells;
  for (const Walker* w = WalkerList; w != nullptr; w = w->next) {
    cells.emplace_back(Walker::ColumnOf(w->X), Walker::RowOf(w->Y));
    cells.emplace_back(Walker::ColumnOf(static_cast<uint8_t>(w->X + kBodyWidth - 1)), Walker::RowOf(w->Y));
  }
  return cells;
}

std::deque<KeyOrder> KeysFor(Special what) {
  switch (what) {
    case Special::BossScreen: return {{"Tab", 40, 2000}, {"Esc", 40, 1000}};
    case Special::Freeze: return {{"Backspace", 40, 1500}, {"Backspace", 40, 100}};
    case Special::SoundSwitch: return {{"Grave", 40, 100}};
  }
  return {};
}

}  // namespace

std::optional<KeyOrder> GamePlayer::Look() {
  if (!started_) {
    started_ = KeyboardVectorChanged() && !GameOver;
    return std::nullopt;
  }
  if (GameOver) {
    over_ = true;
    return std::nullopt;
  }
  if (!queued_.empty()) {
    KeyOrder next = queued_.front();
    queued_.pop_front();
    return next;
  }
  if (phase_ == Phase::Dropping) {
    if (LockedPieces() == planned_at_locked_ && ++looks_dropping_ < kLooksForADrop) return std::nullopt;
    phase_ = LockedPieces() == planned_at_locked_ ? Phase::Steering : Phase::Waiting;
  }
  if (phase_ == Phase::Waiting) {
    if (!PieceJustEntered()) return std::nullopt;
    Begin();
    if (!queued_.empty()) return std::nullopt;  // the specials come first, at the next look
  }
  return Steer();
}

bool GamePlayer::PieceJustEntered() const {
  return !Playing && LockedPieces() != planned_at_locked_ && PieceColumn == kEntryColumn &&
         CurrentShape == PieceTable[CurrentKind];
}

void GamePlayer::Begin() {
  ++pieces_;
  planned_at_locked_ = LockedPieces();
  keys_for_piece_ = 0;
  phase_ = Phase::Steering;
  for (const SpecialAt& s : plan_.specials) {
    if (s.piece != pieces_ || pieces_ <= specials_given_) continue;
    const std::deque<KeyOrder> keys = KeysFor(s.what);
    queued_.insert(queued_.end(), keys.begin(), keys.end());
  }
  specials_given_ = pieces_;
  kind_ = CurrentKind;
  target_turns_ = 0;
  target_column_ = kEntryColumn;
  if (pieces_ > plan_.pieces) {
    if (plan_.ending == Ending::Esc) queued_.push_back({"Esc", 40, 100});
    return;  // a blocked ending drops every piece where it enters
  }
  if (const auto best = Choose(Board, kind_, plan_.aim, CellsOfWalkers())) {
    target_turns_ = best->turns;
    target_column_ = best->column;
  }
}

std::optional<KeyOrder> GamePlayer::Steer() {
  if (CurrentKind != kind_) {
    // The piece looked at was the last game's, still standing where it could not enter.
    --pieces_;
    Begin();
    return std::nullopt;
  }
  if (++keys_for_piece_ <= kMostKeysForAPiece) {
    if (CurrentShape != Turned(kind_, target_turns_)) return KeyOrder{"Up"};
    if (PieceColumn < target_column_) return KeyOrder{"Right"};
    if (PieceColumn > target_column_) return KeyOrder{"Left"};
  }
  phase_ = Phase::Dropping;
  looks_dropping_ = 0;
  return KeyOrder{"Space", 100, 20};
}

}  // namespace corpus
