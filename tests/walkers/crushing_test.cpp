// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "graphics/screen.h"
#include "sound/sample_player.h"
#include "tests/walkers/walker_fixture.h"
#include "walkers/walker.h"

namespace {

constexpr uint8_t kBlockColour = 3;
constexpr uint16_t kSeedTicks = 777;

std::vector<uint8_t> Screen() { return {krablo_test::Screen(), krablo_test::Screen() + 64000}; }

// The pixels outside `skip` that changed to anything but the black of an erased walker.
int Repainted(const std::vector<uint8_t>& before, const std::function<bool(int, int)>& skip) {
  int count = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t now = krablo_test::Screen()[y * 320 + x];
      count += !skip(x, y) && now != before[y * 320 + x] && now != 16;
    }
  return count;
}

class Crushing : public krablo_test::WalkerTest {
 protected:
  // A filled cell, drawn in one colour so that a stain on it can be told apart.
  static void Block(int column, int row) {
    Fill(column, row);
    FillBox(static_cast<uint16_t>(115 + 9 * column), static_cast<uint16_t>(8 * row),
            static_cast<uint16_t>(123 + 9 * column), static_cast<uint16_t>(8 * row + 7), kBlockColour);
  }
  // The stain the generator's draw gives: the first mark for 1, the second for 0.
  static const Image& MarkFor(uint16_t draw) { return *SplatMarks[draw == 1 ? 0 : 1]; }
  // The cell shows the mark over the block colour.
  static bool ShowsMark(int column, int row, const Image& mark) {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 9; ++x) {
        const uint8_t m = mark.Pixels()[y * 9 + x];
        const uint8_t shown = krablo_test::Screen()[(8 * row + y) * 320 + 115 + 9 * column + x];
        if (shown != (m != 0 ? m : kBlockColour)) return false;
      }
    return true;
  }
  // The generator's next draws from the seed, without disturbing what follows.
  static std::vector<uint16_t> Draws(std::initializer_list<uint16_t> ranges) {
    SeedRandom(kSeedTicks);
    std::vector<uint16_t> draws;
    for (uint16_t n : ranges) draws.push_back(Random(n));
    SeedRandom(kSeedTicks);
    return draws;
  }
};

TEST_F(Crushing, AWalkerIsCrushedByAFilledCellUnderEitherEdgeInItsOwnRow) {
  struct Case {
    const char* what;
    int column, row;
    bool crushed;
  };
  // Its left edge over column 0, its right edge over column 1, in row 10.
  const Case cases[] = {
      {"under the left edge", 0, 10, true}, {"under the right edge", 1, 10, true},
      {"above it", 0, 9, false},            {"above it, right", 1, 9, false},
      {"the cell it stands on", 1, 11, false}, {"beside it", 2, 10, false},
  };
  for (const Case& c : cases) {
    EmptyBoard();
    Walker& w = Placed(121, 80, 0);
    Fill(c.column, c.row);
    EXPECT_EQ(w.IsCrushed(), c.crushed) << c.what;
  }
  EmptyBoard();
  EXPECT_FALSE(Placed(121, 80, 0).IsCrushed()) << "all free";
}

TEST_F(Crushing, ASweepOverNoWalkersCrushesNoneAndDrawsNothing) {
  Board.fill(kFilled);
  const auto before = Screen();
  EXPECT_EQ(CrushWalkers(), 0);
  EXPECT_EQ(Screen(), before);
}

TEST_F(Crushing, ThreeCrushedAtOnceAllStainedTheNewestWithTheBigEffect) {
  // Three walkers over two columns each in row 20, standing on row 21, and one in column 9.
  const std::vector<std::pair<uint8_t, int>> places = {{121, 0}, {148, 3}, {175, 6}, {199, 9}};
  for (int c = 0; c < 10; ++c) Block(c, 21);
  for (const auto& [x, column] : places) SpawnWalker(x);
  ASSERT_EQ(WalkerCount, 4);
  Walker* const survivor = WalkerList;  // the newest, in column 9
  for (const auto& [x, column] : places) {
    if (column == 9) continue;
    Fill(column, 20);
    Fill(column + 1, 20);
  }
  // In list order: the walker in columns 6 and 7 first, with the picture and the sound.
  const std::vector<uint16_t> d = Draws({3, 3, 2, 2, 2, 2, 2, 2, 100});
  const auto before = Screen();

  EXPECT_EQ(CrushWalkers(), 3);
  EXPECT_EQ(WalkerCount, 1);
  EXPECT_EQ(WalkerList, survivor);
  EXPECT_EQ(survivor->next, nullptr);
  EXPECT_TRUE(ShowsMark(6, 21, MarkFor(d[2])) && ShowsMark(7, 21, MarkFor(d[3]))) << "the newest crushed";
  EXPECT_TRUE(ShowsMark(3, 21, MarkFor(d[4])) && ShowsMark(4, 21, MarkFor(d[5])));
  EXPECT_TRUE(ShowsMark(0, 21, MarkFor(d[6])) && ShowsMark(1, 21, MarkFor(d[7]))) << "the oldest";
  EXPECT_EQ(Random(100), d[8]) << "no other number was drawn";
  EXPECT_EQ(Repainted(before, [](int, int y) { return y >= 168; }), 0)
      << "above the stains only the walkers were erased: the splash took its picture off again";
}

TEST_F(Crushing, ASplatAtTheTopStainsTheRowBelowAndOneOnTheFloorRowStainsNothing) {
  struct Case {
    const char* what;
    uint8_t y;
    bool stained;
  };
  for (const Case c : {Case{"at Y 0", 0, true}, Case{"on the floor row", 184, false}}) {
    EmptyBoard();
    for (int r = 0; r < 24; ++r)
      for (int col = 0; col < 10; ++col) Block(col, r);
    Walker& w = Placed(121, c.y, 5);
    for (int r = 0; r < 24; ++r)
      for (int col = 0; col < 10; ++col) Block(col, r);
    PutImage(w.X, w.Y, true, *WalkerFrames[w.Frame]);
    const std::vector<uint16_t> d = Draws({3, 3, 2, 2});
    const auto before = Screen();

    w.Splat(true);
    const int row = c.y / 8 + 1;
    if (c.stained) {
      EXPECT_TRUE(ShowsMark(0, row, MarkFor(d[2]))) << c.what;
      EXPECT_TRUE(ShowsMark(1, row, MarkFor(d[3]))) << c.what;
    }
    const auto in_stains = [&](int x, int y) {
      return c.stained && y >= 8 * row && y < 8 * row + 8 && x >= 115 && x < 133;
    };
    EXPECT_EQ(Repainted(before, in_stains), 0) << c.what << ": besides the stains only the walker is erased";
  }
}

// The small splat of every walker after the first: the walker is erased, and a stain goes on
// each block under its edges, the bottom row of blocks too, and on no free cell.
TEST_F(Crushing, ASplatErasesTheWalkerAndStainsTheBlocksUnderItAndNothingElse) {
  struct Case {
    const char* what;
    uint8_t y;
    bool under_left, under_right;
  };
  const Case cases[] = {
      {"on the bottom row of blocks", 176, true, true},
      {"its left edge over a block, its right over a gap", 80, true, false},
      {"its right edge over a block, its left over a gap", 80, false, true},
  };
  for (const Case& c : cases) {
    EmptyBoard();
    Walker& w = Placed(121, c.y, 5);  // its edges over columns 0 and 1
    const int below = c.y / 8 + 1;
    if (c.under_left) Block(0, below);
    if (c.under_right) Block(1, below);
    PutImage(w.X, w.Y, true, *WalkerFrames[w.Frame]);
    const std::vector<uint16_t> d = Draws({2, 2});
    const auto before = Screen();

    w.Splat(false);
    if (c.under_left) {
      EXPECT_TRUE(ShowsMark(0, below, MarkFor(d[0]))) << c.what;
    }
    if (c.under_right) {
      EXPECT_TRUE(ShowsMark(1, below, MarkFor(d[1]))) << c.what;
    }
    const auto in_stains = [&](int x, int y) {
      const int column = (x - 115) / 9;
      return y >= 8 * below && y < 8 * below + 8 && x >= 115 &&
             ((column == 0 && c.under_left) || (column == 1 && c.under_right));
    };
    EXPECT_EQ(Repainted(before, in_stains), 0) << c.what << ": nothing but the stains is drawn";
    for (int y = c.y; y < c.y + 8; ++y)
      for (int x = w.X; x <= w.X + 4; ++x) {
        const uint8_t shown = krablo_test::Screen()[y * 320 + x];
        EXPECT_TRUE(shown == 0 || shown == 16) << c.what << ": the walker left at " << x << "," << y;
      }
  }
}

}  // namespace
