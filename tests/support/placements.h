// SPDX-License-Identifier: GPL-3.0-or-later
// Where a piece can come to rest: every way to turn the piece at the top, slide it along row 0
// and drop it, with the Board it leaves and a plain worth of that Board (rows cleared, holes,
// heights and bumps), for the players of whole games.
#pragma once
#include <array>
#include <utility>
#include <vector>

#include "playfield/board.h"

namespace krablo_test {

struct Placement {
  int turns = 0, column = 5;
  BoardCells after{};
  int lines = 0;
  double worth = -1e9;
  std::vector<std::pair<int, int>> cells;  // the piece's cells at rest, (column, row)
};

// The shape of a Board's stack: each column's height, and the free cells under a filled one.
struct StackShape {
  std::array<int, kBoardColumns> heights{};
  int holes = 0;
};
StackShape ShapeOf(const BoardCells& board);

double Worth(const BoardCells& board, int lines);
// Takes the full rows out as the game does, bottom first; how many there were.
int TakeOutFullRows(BoardCells& board);
std::vector<Placement> Placements(const BoardCells& board, PieceKind kind);

}  // namespace krablo_test
