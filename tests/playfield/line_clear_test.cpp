// SPDX-License-Identifier: GPL-3.0-or-later
#include "playfield/line_clear.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/screen.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace {

// Rows by number, ten characters each: '.' is free, any other character filled. On the
// screen a cell is drawn in the colour of its character, so a row can be followed as it
// comes down.
using Rows = std::map<int, std::string>;

// The rows ClearFullRows tells of, in order.
std::vector<int> told_rows;
// The handler has only the row number to work with, so it collects in a variable outside the
// fixture, which a test must clear before each call.
void RecordRow(uint8_t row) { told_rows.push_back(row); }

class LineClear : public krablo_test::MachineTest {
 protected:
  // Refills the whole board but paints only the filled cells, so the caller must blank the screen
  // first or old cells stay visible. Each string needs ten characters.
  void SetUpBoard(const Rows& rows) {
    board_.fill(kFree);
    std::fill(board_.begin() + 240, board_.end(), kFilled);
    for (const auto& [row, cells] : rows) {
      for (int c = 0; c < 10; ++c) {
        if (cells[c] == '.') continue;
        board_[row * 10 + c] = kFilled;
        // Cells are 9 pixels wide and 8 high, both corners included: column 9 of row 23 covers x
        // 196 to 204 and y 184 to 191, the play area's last pixels.
        FillBox(static_cast<uint16_t>(115 + 9 * c), static_cast<uint16_t>(8 * row),
                static_cast<uint16_t>(123 + 9 * c), static_cast<uint16_t>(8 * row + 7),
                static_cast<uint8_t>(cells[c]));
      }
    }
  }
  // One pixel stands for the cell, 4 across and 3 down from its top left corner; cell (0,0) is
  // read at (119,3).
  static uint8_t CentreOf(int c, int r) { return krablo_test::Screen()[(8 * r + 3) * 320 + 115 + 9 * c + 4]; }
  std::vector<uint8_t> Screen() const {
    return std::vector<uint8_t>(krablo_test::Screen(), krablo_test::Screen() + 64000);
  }

  BoardCells board_{};
};

TEST_F(LineClear, FullRowsGoAndEverythingAboveComesDownInOrder) {
  struct Case {
    const char* what;
    Rows before, after;
    int cleared;
    int32_t score_gain;
    std::vector<int> told;  // a row that comes down full is taken out again at the same number
  };
  const std::string full = "##########";
  // The rows are told from the bottom up, in the numbering of the moment. With 19, 20 and 22 full,
  // 22 goes first; the other two are then at 20 and 21, so 21 is told, and told again when the
  // last one has come down to it. The gain is 1000 for one row and doubles with each further row,
  // up to 8000 for four.
  const Case cases[] = {
      {"two adjacent rows", {{20, "b........."}, {21, ".a........"}, {22, full}, {23, full}},
       {{22, "b........."}, {23, ".a........"}}, 2, 2000, {23, 23}},
      {"two rows with one between",
       {{20, ".b........"}, {21, full}, {22, "a........."}, {23, full}},
       {{22, ".b........"}, {23, "a........."}}, 2, 2000, {23, 22}},
      {"one row high up", {{3, "c........d"}, {4, full}, {23, "ee.eeeeeee"}},
       {{4, "c........d"}, {23, "ee.eeeeeee"}}, 1, 1000, {4}},
      {"three rows, one of them apart",
       {{18, "g........."}, {19, full}, {20, full}, {21, "..h......."}, {22, full}, {23, "iii.iiiiii"}},
       {{21, "g........."}, {22, "..h......."}, {23, "iii.iiiiii"}}, 3, 4000, {22, 21, 21}},
      {"four rows at once", {{19, "f........."}, {20, full}, {21, full}, {22, full}, {23, full}},
       {{23, "f........."}}, 4, 8000, {23, 23, 23, 23}},
      {"the row under the top one, with a block above it",
       {{0, "j........."}, {1, full}, {23, "kkkk.kkkkk"}}, {{1, "j........."}, {23, "kkkk.kkkkk"}}, 1, 1000, {1}},
      {"no more than four at once", {{19, full}, {20, full}, {21, full}, {22, full}, {23, full}},
       {{23, full}}, 4, 8000, {23, 23, 23, 23}},
  };
  for (const Case& c : cases) {
    std::fill_n(krablo_test::Screen(), 64000, 0);
    // The expected board is built by the same helper, which also draws it, so the screen is
    // blanked again before the starting rows go on.
    SetUpBoard(c.after);
    const BoardCells expected = board_;
    std::fill_n(krablo_test::Screen(), 64000, 0);
    SetUpBoard(c.before);
    // Starting values other than 0 show that the gain and the count are added to what was there; a
    // negative score must work too.
    int32_t score = -300;
    uint16_t lines = 7;
    told_rows.clear();

    EXPECT_TRUE(ClearFullRows(board_, score, lines, RecordRow)) << c.what;
    EXPECT_EQ(told_rows, c.told) << c.what;
    EXPECT_EQ(board_, expected) << c.what;
    EXPECT_EQ(score, -300 + c.score_gain) << c.what;
    EXPECT_EQ(lines, 7 + c.cleared) << c.what;
    for (int r = 0; r < 24; ++r) {
      for (int col = 0; col < 10; ++col) {
        const auto found = c.after.find(r);
        const char cell = found == c.after.end() ? '.' : found->second[col];
        // The rows that open up at the top come in colour 16, not the 0 the screen was blanked
        // with: after two cleared rows, rows 0 and 1 read 16 and the free cells below still read
        // 0.
        const uint8_t expected_colour = cell != '.' ? static_cast<uint8_t>(cell) : r < c.cleared ? 16 : 0;
        EXPECT_EQ(CentreOf(col, r), expected_colour) << c.what << ": cell " << col << "," << r;
      }
    }
  }
}

TEST_F(LineClear, NothingChangesWithoutAFullRowBelowRowZero) {
  // The first case has rows one cell short of full; the second has a full row 0, which is not
  // cleared.
  const Rows cases[] = {
      {{21, "#########."}, {22, ".#########"}, {23, "####.#####"}},
      {{0, "##########"}, {23, "#.#.#.#.#."}},
  };
  for (const Rows& rows : cases) {
    std::fill_n(krablo_test::Screen(), 64000, 0);
    SetUpBoard(rows);
    const BoardCells board_before = board_;
    const std::vector<uint8_t> screen_before = Screen();
    int32_t score = 500;
    uint16_t lines = 3;
    told_rows.clear();

    EXPECT_FALSE(ClearFullRows(board_, score, lines, RecordRow));
    EXPECT_TRUE(told_rows.empty());
    EXPECT_EQ(board_, board_before);
    EXPECT_EQ(score, 500);
    EXPECT_EQ(lines, 3);
    // The whole screen is compared, so even a redraw outside the play area would show.
    EXPECT_EQ(Screen(), screen_before);
    // The floor counts as full for RowFull, yet it was neither told nor cleared above: the search
    // for full rows has to leave row 24 out.
    EXPECT_TRUE(RowFull(board_, 24)) << "the floor";
  }
}

}  // namespace
