// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/placements.h"

#include <algorithm>
#include <cstdlib>

namespace krablo_test {

StackShape ShapeOf(const BoardCells& board) {
  StackShape shape;
  for (int c = 0; c < 10; ++c) {
    int& height = shape.heights[c];
    for (int r = 0; r < 24; ++r) {
      // Row 0 is the top, so the first filled cell met going down sets the height: row 20 gives 4.
      // Whatever is not filled below it counts as a hole.
      if (board[r * 10 + c] == kFilled) height = std::max(height, 24 - r);
      else if (height > 0) ++shape.holes;
    }
  }
  return shape;
}

double Worth(const BoardCells& board, int lines) {
  const StackShape shape = ShapeOf(board);
  int heights = 0, bumps = 0;
  for (int c = 0; c < 10; ++c) {
    heights += shape.heights[c];
    if (c > 0) bumps += std::abs(shape.heights[c] - shape.heights[c - 1]);
  }
  // One row cleared, one hole, heights adding up to 10 and bumps to 4 give 8 - 7 - 5 - 1.6 = -5.6.
  return lines * 8.0 - shape.holes * 7.0 - heights * 0.5 - bumps * 0.4;
}

int TakeOutFullRows(BoardCells& board) {
  int lines = 0;
  for (int r = 23; r > 0;) {
    if (std::all_of(board.begin() + r * 10, board.begin() + r * 10 + 10, [](uint8_t v) { return v == kFilled; })) {
      // The rows above move down by one into row r, so r stays and is tested again. The ranges
      // overlap, hence the copy from the end.
      std::copy_backward(board.begin(), board.begin() + r * 10, board.begin() + r * 10 + 10);
      std::fill_n(board.begin(), 10, kFree);
      ++lines;
    } else {
      --r;
    }
  }
  return lines;
}

std::vector<Placement> Placements(const BoardCells& board, PieceKind kind) {
  std::vector<Placement> all;
  PieceShape shape = PieceTable[kind];
  for (int turns = 0; turns < 4; ++turns, RotateShape(shape, 0)) {
    for (int column = 0; column < 10; ++column) {
      const int step = column > 5 ? 1 : -1;
      bool reachable = true;
      // The piece must fit in row 0 at each column from 5 to its goal: for column 8 at 5, 6, 7 and
      // 8.
      for (int c = 5; reachable && c != column + step; c += step) reachable = ShapeFits(int8_t(c), 0, shape, board);
      if (!reachable) continue;
      int row = 0;
      while (ShapeFits(int8_t(column), int8_t(row + 1), shape, board)) ++row;
      Placement p;
      p.turns = turns;
      p.column = column;
      p.after = board;
      // Taken before full rows go, so these cells may not match `after`.
      for (const PieceCell& cell : shape) p.cells.emplace_back(column + cell.dx, row + cell.dy);
      if (std::any_of(p.cells.begin(), p.cells.end(), [](auto cell) { return cell.second < 0; })) continue;
      LockShape(int8_t(column), int8_t(row), shape, p.after);
      p.lines = TakeOutFullRows(p.after);
      p.worth = Worth(p.after, p.lines);
      all.push_back(p);
    }
  }
  return all;
}

}  // namespace krablo_test
