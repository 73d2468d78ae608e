// SPDX-License-Identifier: GPL-3.0-or-later
// The playfield: the Board of ten columns and twenty-five rows, the seven piece shapes, and
// what the play loop does with a shape on the Board and on the screen.
#pragma once
#include <array>
#include <cstdint>

inline constexpr int kBoardColumns = 10;
inline constexpr int kBoardRows = 25;
inline constexpr int kFloorRow = kBoardRows - 1;  // rows 0..23 are played in, row 24 is the floor
// Garbage may fill every row played in but row 0, where the pieces come in.
inline constexpr uint8_t kMostGarbageRows = kFloorRow - 1;

// Cell (c, r) is drawn at x = kBoardLeft + 9c, y = 8r as a 9 x 8 box: the play area runs from
// x 115 to 204 and from y 0 to 191; the floor lies below what is shown.
inline constexpr int kBoardLeft = 115;
inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 8;
inline constexpr int kBoardRight = kBoardLeft + kBoardColumns * kCellWidth - 1;
inline constexpr int kBoardBottom = kFloorRow * kCellHeight - 1;

// Cell (c, r) is byte r * 10 + c: 1 is free, 0 is filled.
using BoardCells = std::array<uint8_t, kBoardColumns * kBoardRows>;
inline constexpr uint8_t kFree = 1;
inline constexpr uint8_t kFilled = 0;

// The one Board of the program; the walkers live on it too.
extern BoardCells Board;

// A cell of a shape, relative to the piece's anchor at (column, row).
struct PieceCell {
  int8_t dx;
  int8_t dy;
  bool operator==(const PieceCell&) const = default;
};
using PieceShape = std::array<PieceCell, 4>;
// 0..6: the index into PieceTable; a cell of kind k is drawn in colours k + 1 and k + 9.
using PieceKind = uint8_t;
inline constexpr int kPieceKinds = 7;

struct PreviewShift {
  int8_t ox;
  int8_t oy;
};

// The L upside down, the square, the T, the Z, the bar, the J and the S.
extern const std::array<PieceShape, kPieceKinds> PieceTable;
// What centres each kind in the preview box.
extern const std::array<PreviewShift, kPieceKinds> PreviewOffset;

// Frees rows 0..23, fills the floor, and puts up to seven random blocks into each of the
// bottom `height` rows, drawing them at once on a play area the caller has cleared. A height
// comes from the score file, which may hold any byte: more than 23 rows are taken as 23, so
// that row 0 stays free and nothing is written above the Board.
void ResetBoard(BoardCells& board, uint8_t height);

// Direction 0 turns a quarter counter-clockwise, direction 1 turns back.
void RotateShape(PieceShape& shape, uint8_t direction);

// The walls and the floor, and what lies beyond them, are solid. A cell above row 0 is open
// air: it fits, so that a piece turned at the top may hang partly above the Board. Nothing
// outside the Board's 250 bytes is read.
bool ShapeFits(int8_t column, int8_t row, const PieceShape& shape, const BoardCells& board);

// Fills the shape's cells; cells above row 0 or below the floor have no place on the Board
// and are dropped. Only called where ShapeFits holds.
void LockShape(int8_t column, int8_t row, const PieceShape& shape, BoardCells& board);

// Screen only; cells above row 0 are not shown.
void DrawShape(int8_t column, int8_t row, const PieceShape& shape, uint8_t outer, uint8_t inner);
void EraseShape(int8_t column, int8_t row, const PieceShape& shape);

// The next piece, unturned, in the preview box of the left panel.
void DrawPreview(PieceKind kind);
