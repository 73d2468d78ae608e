// SPDX-License-Identifier: GPL-3.0-or-later
// Games played through the real play loop, in-process, on a machine as start-up leaves it:
// keys pressed and looks taken at chosen machine times after each game begins, and the
// Board, the walkers and the screen kept as they stood when the game ended.
#pragma once
#include <cstdint>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "play/game_state.h"
#include "playfield/board.h"
#include "tests/support/game_test.h"
#include "tests/support/memory_view.h"
#include "walkers/walker.h"

// Shapes in failure messages as their cells.
inline void PrintTo(const PieceCell& cell, std::ostream* out) {
  *out << "(" << int{cell.dx} << "," << int{cell.dy} << ")";
}

namespace krablo_test {

using CellSet = std::set<std::pair<int, int>>;

inline constexpr PieceKind kBar = 4;

// The time of day, in BIOS ticks, that seeds the generator for a game whose first piece is
// the bar.
inline constexpr uint32_t kBarFirst = 1006;

// The filled cells of the play area, rows 0..23.
inline CellSet FilledCells(const BoardCells& board) {
  CellSet cells;
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 10; ++c)
      if (board[r * 10 + c] == kFilled) cells.insert({c, r});
  return cells;
}

inline PieceShape Turned(PieceShape shape, int turns) {
  for (int i = 0; i < turns; ++i) RotateShape(shape, 0);
  return shape;
}

// The board cells that show a block: their centre has one of the blocks' colours.
inline CellSet ShownCells(const uint8_t* screen = Screen()) {
  CellSet cells;
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 10; ++c) {
      const uint8_t centre = screen[(8 * r + 3) * 320 + 115 + 9 * c + 4];
      if (centre >= 1 && centre <= 15) cells.insert({c, r});
    }
  return cells;
}

// The cells of the piece in play that lie on the Board.
inline CellSet PieceCells() {
  CellSet cells;
  for (const PieceCell& cell : CurrentShape)
    if (PieceRow + cell.dy >= 0) cells.insert({PieceColumn + cell.dx, PieceRow + cell.dy});
  return cells;
}

// The game's end hands the keyboard back first and then fills the Board and crushes the
// walkers: each game keeps what it left as the Board and the screen held at that moment.
class PlayLoop : public GameTest {
 protected:
  explicit PlayLoop(platform::MachineConfig config = {}) : GameTest(std::move(config)) {}

  void NewGame(uint32_t bios_ticks) {
    GameTest::NewGame(bios_ticks);
    AtGameEnd([this] { KeepTheGameAsItEnds(); });
  }
  void KeepTheGameAsItEnds() {
    board_at_end_ = Board;
    screen_at_end_.assign(Screen(), Screen() + 64000);
    walker_cells_at_end_.clear();
    for (const Walker* w = WalkerList; w != nullptr; w = w->next) {
      walker_cells_at_end_.insert({Walker::ColumnOf(w->X), Walker::RowOf(w->Y)});
      walker_cells_at_end_.insert({Walker::ColumnOf(static_cast<uint8_t>(w->X + 4)), Walker::RowOf(w->Y)});
    }
  }

  BoardCells board_at_end_{};
  std::vector<uint8_t> screen_at_end_;
  CellSet walker_cells_at_end_;
};

}  // namespace krablo_test
