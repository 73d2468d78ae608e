// SPDX-License-Identifier: GPL-3.0-or-later
#include "playfield/board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "playfield/line_clear.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace {

// Indices into PieceTable. The expected cells in the tests below depend on this order.
constexpr PieceKind kL = 0, kSquare = 1, kT = 2, kBar = 4;

using CellSet = std::set<std::pair<int, int>>;

// A set drops the order of the cells, so a turned shape can be compared by the places it covers.
// Two cells on one place would leave fewer than four entries and show up as a difference.
CellSet Cells(const PieceShape& shape) {
  CellSet cells;
  for (const PieceCell& c : shape) cells.insert({c.dx, c.dy});
  return cells;
}

BoardCells EmptyBoard() {
  BoardCells board;
  board.fill(kFree);
  // Index 240 is the start of row 24, the floor. Because it is stored as filled cells, a shape
  // that reaches it is blocked like one that meets a locked piece.
  std::fill(board.begin() + 240, board.end(), kFilled);
  return board;
}

uint8_t Pixel(int x, int y) { return krablo_test::Screen()[y * 320 + x]; }

// A whole screen of pixels, as the frame buffer holds them.
using Picture = std::vector<uint8_t>;

// A drawn cell: a 9 x 8 box in the outer colour with a 7 x 6 centre in the inner one.
void PaintBlock(Picture& picture, int x, int y, uint8_t outer, uint8_t inner) {
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 9; ++i) {
      // Columns 0 and 8 and rows 0 and 7 of the box form the one-pixel edge.
      const bool centre = i >= 1 && i <= 7 && j >= 1 && j <= 6;
      picture[(y + j) * 320 + x + i] = centre ? inner : outer;
    }
}

// The first pixel of the screen that is not as expected, or "" when none.
std::string FirstDifference(const Picture& expected) {
  // Pixels are searched row by row, so the topmost difference is the one reported; p = 3205 reads
  // as (5,10).
  for (int p = 0; p < 64000; ++p) {
    const uint8_t found = krablo_test::Screen()[p];
    if (found != expected[p]) {
      std::ostringstream where;  // GCC 12 at -O2 sees a false overlap in "(" + std::to_string()
      where << "(" << p % 320 << "," << p / 320 << ") is " << int{found} << ", not " << int{expected[p]};
      return where.str();
    }
  }
  return "";
}

// --- turning ---

TEST(RotateShape, FourTurnsGiveTheStartAndEachTurnHasItsInverse) {
  for (PieceKind kind = 0; kind < kPieceKinds; ++kind) {
    PieceShape shape = PieceTable[kind];
    for (int i = 0; i < 4; ++i) RotateShape(shape, 0);
    // This compares the shapes cell by cell in their stored order, not as sets, so a turn must
    // also keep each cell in its slot.
    EXPECT_EQ(shape, PieceTable[kind]) << "kind " << int{kind};
    for (uint8_t first : {0, 1}) {
      shape = PieceTable[kind];
      RotateShape(shape, first);
      // Direction 1 undoes direction 0 and the other way round, so 1 - first is the turn back.
      RotateShape(shape, static_cast<uint8_t>(1 - first));
      EXPECT_EQ(shape, PieceTable[kind]) << "kind " << int{kind} << " direction " << int{first};
    }
  }
}

TEST(RotateShape, TurnsQuarterCounterClockwiseOnTheScreen) {
  struct Case {
    PieceKind kind;
    int turns;
    CellSet cells;
  };
  // The expected cells fit a turn that takes (dx, dy) to (dy - 1, -dx). The T's stem at (0,1) goes
  // to (0,0), and the bar's left end at (-2,0) goes to (-1,2). The shift by -1 is what keeps the
  // square in place.
  const Case cases[] = {
      // The square lands on its own cells, whichever way it turns.
      {kSquare, 1, {{-1, 0}, {0, 0}, {-1, 1}, {0, 1}}},
      // The T's stem goes from pointing down to pointing right.
      {kT, 1, {{-1, -1}, {-1, 0}, {-1, 1}, {0, 0}}},
      // The bar stands up over dy -1..2, and turned twice lies one row lower.
      {kBar, 1, {{-1, -1}, {-1, 0}, {-1, 1}, {-1, 2}}},
      {kBar, 2, {{-2, 1}, {-1, 1}, {0, 1}, {1, 1}}},
  };
  for (const Case& c : cases) {
    PieceShape shape = PieceTable[c.kind];
    for (int i = 0; i < c.turns; ++i) RotateShape(shape, 0);
    EXPECT_EQ(Cells(shape), c.cells) << "kind " << int{c.kind} << ", " << c.turns << " turns";
  }
}

// --- fitting and locking ---

TEST(ShapeFits, WallsAndFloorAreSolidAndTheSkyIsOpen) {
  PieceShape upright_bar = PieceTable[kBar];
  RotateShape(upright_bar, 0);  // dx -1, dy -1..2
  struct Case {
    const char* what;
    PieceShape shape;
    int column, row;
    bool fits;
  };
  // The lying bar covers dx -2 to 1, so column 2 puts it on columns 0 to 3 and column 8 on 6 to 9.
  // The square covers dx -1 and 0, so at column 10 its right half is past the wall. The L reaches
  // dy 2, so row 21 ends on row 23 and row 22 meets the floor.
  const Case cases[] = {
      {"bar against the left wall", PieceTable[kBar], 2, 10, true},
      {"bar one further left", PieceTable[kBar], 1, 10, false},
      {"bar against the right wall", PieceTable[kBar], 8, 10, true},
      {"bar one further right", PieceTable[kBar], 9, 10, false},
      {"square in column 9", PieceTable[kSquare], 10, 10, false},
      {"L down to row 23", PieceTable[kL], 5, 21, true},
      {"L onto the floor", PieceTable[kL], 5, 22, false},
      {"upright bar reaching above row 0", upright_bar, 5, 0, true},
      {"upright bar below the floor", upright_bar, 5, 23, false},
      {"upright bar in column -1", upright_bar, 0, 5, false},
  };
  const BoardCells board = EmptyBoard();
  for (const Case& c : cases) {
    EXPECT_EQ(ShapeFits(static_cast<int8_t>(c.column), static_cast<int8_t>(c.row), c.shape, board), c.fits)
        << c.what;
  }
}

TEST(ShapeFits, AnyFilledCellUnderTheShapeBlocksIt) {
  const PieceShape& t = PieceTable[kT];  // cells at (4,10), (5,11), (5,10), (6,10)
  for (const auto& [column, row] : CellSet{{4, 10}, {5, 11}, {5, 10}, {6, 10}}) {
    BoardCells board = EmptyBoard();
    board[row * 10 + column] = kFilled;
    EXPECT_FALSE(ShapeFits(5, 10, t, board)) << column << "," << row;
  }
  // The top row blocks as every other does: where a piece enters, its blocks stop it.
  for (const auto& [column, row] : CellSet{{4, 0}, {5, 0}, {6, 0}}) {
    BoardCells board = EmptyBoard();
    board[row * 10 + column] = kFilled;
    EXPECT_FALSE(ShapeFits(5, 0, t, board)) << column << "," << row;
  }
  BoardCells board = EmptyBoard();
  board[11 * 10 + 4] = kFilled;  // beside the stem
  EXPECT_TRUE(ShapeFits(5, 10, t, board));
}

TEST(LockShape, FillsTheCellsOnTheBoardAndDropsThoseAboveIt) {
  PieceShape upright_bar = PieceTable[kBar];
  RotateShape(upright_bar, 0);
  BoardCells board = EmptyBoard();
  LockShape(3, 0, upright_bar, board);
  BoardCells expected = EmptyBoard();
  // At column 3 the bar stands in column 2 over rows -1 to 2. The cell in row -1 has no place on
  // the Board and is dropped; the other three are filled.
  for (int row : {0, 1, 2}) expected[row * 10 + 2] = kFilled;
  EXPECT_EQ(board, expected);
  EXPECT_FALSE(ShapeFits(3, 0, upright_bar, board));
}

// --- the screen ---

class BoardScreen : public krablo_test::MachineTest {
 protected:
  // The colours of cell (c, r) on the screen: the edge and the centre.
  std::pair<int, int> CellColours(int c, int r) const {
    // Cells are 9 x 8 pixels and the play area starts at x = 115. Cell (4,2) has its corner at
    // (151,16) and a pixel of its centre at (155,19).
    return {Pixel(115 + 9 * c, 8 * r), Pixel(115 + 9 * c + 4, 8 * r + 3)};
  }
  int CountPixels(uint8_t colour) const {
    return static_cast<int>(std::count(krablo_test::Screen(), krablo_test::Screen() + 64000, colour));
  }
};

TEST_F(BoardScreen, ResetBoardWithoutGarbageFreesThePlayAreaAndFillsTheFloor) {
  // The Board starts full, so a cell that ResetBoard failed to free would show.
  Board.fill(kFilled);
  ResetBoard(Board, 0);
  EXPECT_EQ(Board, EmptyBoard());
  EXPECT_EQ(CountPixels(0), 64000) << "nothing is drawn";
}

TEST_F(BoardScreen, GarbageRowsAreNeverFullAndAreDrawnAtOnce) {
  std::set<int> columns_hit;
  // Twenty games of 23 rows give 460 garbage rows, enough to expect a hit in every column and to
  // test the limits per row on many samples.
  for (int game = 0; game < 20; ++game) {
    // Free cells are expected to be black, so blocks of the game before must be gone before the
    // next one draws.
    std::fill_n(krablo_test::Screen(), 64000, 0);
    ResetBoard(Board, 23);
    for (int c = 0; c < 10; ++c) {
      EXPECT_EQ(Board[c], kFree) << "row 0 stays free";
      EXPECT_EQ(Board[240 + c], kFilled) << "the floor";
    }
    for (int r = 1; r <= 23; ++r) {
      int filled = 0;
      for (int c = 0; c < 10; ++c) {
        const auto [edge, centre] = CellColours(c, r);
        if (Board[r * 10 + c] == kFilled) {
          ++filled;
          columns_hit.insert(c);
          // A garbage block uses one of seven colour pairs, the centre 8 above the edge, for
          // example 3 and 11.
          EXPECT_TRUE(edge >= 1 && edge <= 7 && centre == edge + 8) << c << "," << r;
        } else {
          // Neither colour can be negative, so a sum of 0 means that both pixels are black.
          EXPECT_EQ(edge + centre, 0) << c << "," << r;
        }
      }
      EXPECT_GE(filled, 1) << "row " << r;
      // With at most 7 of 10 cells filled, a garbage row leaves at least three gaps and cannot
      // count as full.
      EXPECT_LE(filled, 7) << "row " << r;
    }
  }
  EXPECT_EQ(columns_hit.size(), 10u) << "garbage falls in every column";
}

TEST_F(BoardScreen, APieceHangingAboveTheBoardShowsOnlyItsCellsOnTheBoard) {
  PieceShape upright_bar = PieceTable[kBar];
  RotateShape(upright_bar, 0);
  DrawShape(5, 0, upright_bar, 5, 13);
  Picture expected(64000, 0);
  // Column 5 with dx -1 is column 4. The cell in row -1 would lie above the screen, so only rows 0
  // to 2 are expected.
  for (int r = 0; r < 3; ++r) PaintBlock(expected, 115 + 9 * 4, 8 * r, 5, 13);
  EXPECT_EQ(FirstDifference(expected), "");
  EraseShape(5, 0, upright_bar);
  EXPECT_EQ(CountPixels(0), 64000);
}

TEST_F(BoardScreen, ThePreviewDrawsEachKindAtItsOwnPlaceInTheBox) {
  struct Case {
    PieceKind kind;
    std::array<std::pair<int, int>, 4> corners;  // the top left pixel of each cell
  };
  const Case cases[] = {
      {0, {{{24, 55}, {24, 47}, {24, 39}, {15, 39}}}},
      {1, {{{16, 49}, {25, 49}, {25, 41}, {16, 41}}}},
      {2, {{{11, 43}, {20, 51}, {20, 43}, {29, 43}}}},
      {3, {{{11, 43}, {20, 51}, {20, 43}, {29, 51}}}},
      {4, {{{7, 47}, {16, 47}, {25, 47}, {34, 47}}}},
      {5, {{{12, 50}, {12, 42}, {21, 50}, {30, 50}}}},
      {6, {{{12, 51}, {21, 51}, {21, 43}, {30, 43}}}},
  };
  for (const Case& c : cases) {
    // The screen is filled with 30 instead of 0, so the test also sees whether the preview clears
    // its box and whether it draws outside it.
    std::fill_n(krablo_test::Screen(), 64000, 30);
    DrawPreview(c.kind);
    Picture expected(64000, 30);
    // The inside of the box is x 5 to 44 and y 35 to 65, the area within the preview frame of the
    // play screen.
    for (int y = 35; y <= 65; ++y) std::fill_n(expected.begin() + y * 320 + 5, 40, 0);
    for (const auto& [x, y] : c.corners) {
      // The colours follow from the kind: kind 4 has an edge of 5 and a centre of 13.
      PaintBlock(expected, x, y, static_cast<uint8_t>(c.kind + 1), static_cast<uint8_t>(c.kind + 9));
    }
    EXPECT_EQ(FirstDifference(expected), "") << "kind " << int{c.kind};
  }
}

// Whatever a caller hands over, the Board's neighbours are neither read nor written.
TEST_F(BoardScreen, NothingOutsideTheBoardIsReadOrWritten) {
  // The Board between guard bytes, as it could lie in memory.
  struct Guarded {
    // Forty bytes hold four more rows of ten cells, so a write a few rows off the Board lands in a
    // guard. Both guards and the Board are byte arrays and lie one after the other.
    std::array<uint8_t, 40> before;
    BoardCells board;
    std::array<uint8_t, 40> after;
  };
  PieceShape upright_bar = PieceTable[kBar];
  RotateShape(upright_bar, 0);  // dy -1..2
  const BoardCells empty = EmptyBoard();
  struct Case {
    const char* what;
    // Around the Board: filled, so that a stray read finds a full row, or a byte that no
    // write gives, so that a stray write shows.
    uint8_t guard;
    std::function<bool(BoardCells&)> act;  // true when the Board and the answer are right
  };
  const Case cases[] = {
      {"24 garbage rows are 23", 0xA5,
       [](BoardCells& b) {
         ResetBoard(b, 24);
         // Row 0 still being free is the sign that the count was cut to 23, since 24 rows would
         // reach it.
         return std::all_of(b.begin(), b.begin() + 10, [](uint8_t cell) { return cell == kFree; });
       }},
      {"255 garbage rows are 23", 0xA5,
       [](BoardCells& b) {
         ResetBoard(b, 255);
         return std::all_of(b.begin(), b.begin() + 10, [](uint8_t cell) { return cell == kFree; });
       }},
      {"row 25 is not full", kFilled,
       [](BoardCells& b) {
         b.fill(kFilled);
         // Row 25 would start at index 250, just past the floor row, where the guard bytes are
         // filled as well.
         return !RowFull(b, 25);
       }},
      {"row 255 is not full", kFilled,
       [](BoardCells& b) {
         b.fill(kFilled);
         return !RowFull(b, 255);
       }},
      {"a shape reaching through the floor", 0xA5,
       [&](BoardCells& b) {
         b = empty;
         LockShape(5, 24, upright_bar, b);  // rows 23..26 of column 4
         BoardCells expected = empty;
         // Of rows 23 to 26 only row 23 changes the Board: row 24 is floor and filled already, and
         // rows 25 and 26 are outside.
         expected[23 * 10 + 4] = kFilled;
         return b == expected;
       }},
      {"a shape far below the floor", 0xA5,
       [&](BoardCells& b) {
         b = empty;
         // 127 is the largest int8_t, so the bar's rows are 126 to 129 and no cell is left on the
         // Board.
         LockShape(5, 127, upright_bar, b);
         return b == empty;
       }},
      {"a shape far left of the wall", 0xA5,
       [&](BoardCells& b) {
         b = empty;
         LockShape(-128, 0, PieceTable[kBar], b);  // columns -130..-127, taken mod 10
         BoardCells expected = empty;
         // Taken mod 10, columns -130 to -127 become 0 to 3 of row 0. The remainder has to be
         // brought to 0 to 9, because in C++ -129 % 10 is -9.
         std::fill_n(expected.begin(), 4, kFilled);
         return b == expected;
       }},
  };
  for (const Case& c : cases) {
    // The Board in g has no set contents at first, so each act has to give it a full state before
    // it relies on any cell.
    Guarded g;
    g.before.fill(c.guard);
    g.after.fill(c.guard);
    EXPECT_TRUE(c.act(g.board)) << c.what;
    EXPECT_TRUE(std::all_of(g.before.begin(), g.before.end(), [&](uint8_t v) { return v == c.guard; }))
        << c.what << ": the bytes before the Board";
    EXPECT_TRUE(std::all_of(g.after.begin(), g.after.end(), [&](uint8_t v) { return v == c.guard; }))
        << c.what << ": the bytes after the Board";
  }
}

}  // namespace
