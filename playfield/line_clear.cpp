// SPDX-License-Identifier: GPL-3.0-or-later
#include "playfield/line_clear.h"

#include <algorithm>

#include "graphics/screen.h"

namespace {

constexpr int kMostRowsAtOnce = 4;
constexpr int32_t kOneRowScore = 1000;
constexpr uint8_t kBlack = 16;

uint8_t* RowStart(BoardCells& board, int row) { return board.data() + row * kBoardColumns; }

// Every row above `row` comes down one, bottom first so that each is read before it is
// overwritten; row 0 comes in empty.
void TakeOutRow(BoardCells& board, int row) {
  for (int r = row; r >= 1; --r) std::copy_n(RowStart(board, r - 1), kBoardColumns, RowStart(board, r));
  std::fill_n(RowStart(board, 0), kBoardColumns, kFree);
}

// The same on the screen: the strip above the row moves down a cell, walkers and all.
void ScrollDownOver(int row) {
  const auto bottom = static_cast<uint16_t>(kCellHeight * row + kCellHeight - 1);
  MoveBlock(kBoardLeft, 0, kBoardRight, bottom, 0, kCellHeight, 0, 0);
  FillBox(kBoardLeft, 0, kBoardRight, kCellHeight - 1, kBlack);
}

}  // namespace

bool RowFull(const BoardCells& board, uint8_t row) {
  if (row >= kBoardRows) return false;
  const auto first = board.begin() + row * kBoardColumns;
  return std::all_of(first, first + kBoardColumns, [](uint8_t cell) { return cell == kFilled; });
}

bool ClearFullRows(BoardCells& board, int32_t& score, uint16_t& lines, RowRemoved removed) {
  int row = kFloorRow - 1;
  int cleared = 0;
  while (row > 0 && cleared < kMostRowsAtOnce) {
    if (!RowFull(board, static_cast<uint8_t>(row))) {
      --row;
      continue;
    }
    ++cleared;
    TakeOutRow(board, row);
    ScrollDownOver(row);
    removed(static_cast<uint8_t>(row));
  }
  if (cleared == 0) return false;
  score += kOneRowScore << (cleared - 1);
  lines = static_cast<uint16_t>(lines + cleared);
  return true;
}
