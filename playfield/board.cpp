// SPDX-License-Identifier: GPL-3.0-or-later
#include "playfield/board.h"

#include <algorithm>

#include "common/game_options.h"
#include "common/random.h"
#include "graphics/screen.h"

// The title screen offers start heights up to this; the Board must be able to hold them all.
static_assert(kHighestStartHeight == kMostGarbageRows);

BoardCells Board{};

const std::array<PieceShape, kPieceKinds> PieceTable = {{
    {{{0, 2}, {0, 1}, {0, 0}, {-1, 0}}},
    {{{-1, 1}, {0, 1}, {0, 0}, {-1, 0}}},
    {{{-1, 0}, {0, 1}, {0, 0}, {1, 0}}},
    {{{-1, 0}, {0, 1}, {0, 0}, {1, 1}}},
    {{{-2, 0}, {-1, 0}, {0, 0}, {1, 0}}},
    {{{-1, 1}, {-1, 0}, {0, 1}, {1, 1}}},
    {{{-1, 1}, {0, 1}, {0, 0}, {1, 0}}},
}};

const std::array<PreviewShift, kPieceKinds> PreviewOffset = {{
    {-1, -1}, {0, 1}, {-5, 3}, {-5, 3}, {0, 7}, {-4, 2}, {-4, 3},
}};

namespace {

constexpr int kGarbagePicks = 7;

int CellIndex(int column, int row) { return row * kBoardColumns + column; }

uint16_t Px(int v) { return static_cast<uint16_t>(v); }

// A 9 x 8 box in the outer colour with a 7 x 6 centre in the inner one.
void DrawBlock(int x, int y, uint8_t outer, uint8_t inner) {
  FillBox(Px(x), Px(y), Px(x + kCellWidth - 1), Px(y + kCellHeight - 1), outer);
  FillBox(Px(x + 1), Px(y + 1), Px(x + kCellWidth - 2), Px(y + kCellHeight - 2), inner);
}

void DrawCell(int column, int row, uint8_t outer, uint8_t inner) {
  DrawBlock(kBoardLeft + kCellWidth * column, kCellHeight * row, outer, inner);
}

// Pieces only ever sit in columns 0..9; the wrap keeps a stray column, however far out, on
// the Board.
int WrapColumn(int column) { return (column % kBoardColumns + kBoardColumns) % kBoardColumns; }

bool OnBoardRow(int row) { return row >= 0 && row < kBoardRows; }

}  // namespace

void ResetBoard(BoardCells& board, uint8_t height) {
  std::fill(board.begin(), board.end(), kFilled);
  std::fill(board.begin(), board.begin() + CellIndex(0, kFloorRow), kFree);
  for (int row = kFloorRow - std::min(height, kMostGarbageRows); row < kFloorRow; ++row) {
    for (uint8_t j = 1; j <= kGarbagePicks; ++j) {
      const int column = Random(kBoardColumns);
      board[CellIndex(column, row)] = kFilled;
      DrawCell(column, row, j, static_cast<uint8_t>(j + 8));
    }
  }
}

void RotateShape(PieceShape& shape, uint8_t direction) {
  for (PieceCell& cell : shape) {
    const int dx = cell.dx, dy = cell.dy;
    if (direction == 0) {
      cell = {static_cast<int8_t>(dy - 1), static_cast<int8_t>(-dx)};
    } else {
      cell = {static_cast<int8_t>(-dy), static_cast<int8_t>(dx + 1)};
    }
  }
}

bool ShapeFits(int8_t column, int8_t row, const PieceShape& shape, const BoardCells& board) {
  for (const PieceCell& cell : shape) {
    const int c = column + cell.dx, r = row + cell.dy;
    if (c < 0 || c >= kBoardColumns || r >= kBoardRows) return false;
    if (r >= 0 && board[CellIndex(c, r)] == kFilled) return false;
  }
  return true;
}

void LockShape(int8_t column, int8_t row, const PieceShape& shape, BoardCells& board) {
  for (const PieceCell& cell : shape) {
    const int r = row + cell.dy;
    if (OnBoardRow(r)) board[CellIndex(WrapColumn(column + cell.dx), r)] = kFilled;
  }
}

void DrawShape(int8_t column, int8_t row, const PieceShape& shape, uint8_t outer, uint8_t inner) {
  for (const PieceCell& cell : shape) {
    const int r = row + cell.dy;
    if (r >= 0) DrawCell(WrapColumn(column + cell.dx), r, outer, inner);
  }
}

void EraseShape(int8_t column, int8_t row, const PieceShape& shape) { DrawShape(column, row, shape, 0, 0); }

void DrawPreview(PieceKind kind) {
  FillBox(5, 35, 44, 65, 0);
  const PreviewShift offset = PreviewOffset[kind];
  for (const PieceCell& cell : PieceTable[kind]) {
    DrawBlock(offset.ox + 25 + kCellWidth * cell.dx, offset.oy + 40 + kCellHeight * cell.dy,
              static_cast<uint8_t>(kind + 1), static_cast<uint8_t>(kind + 9));
  }
}
