// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/screen.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>
#include <algorithm>

#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"

namespace {

using Points = std::set<std::pair<int, int>>;

class Screen : public krablo_test::MachineTest {
 protected:
  uint8_t At(int x, int y) const { return krablo_test::Screen()[y * 320 + x]; }
  Points Lit(int width = 320, int height = 200) const {
    Points lit;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) != 0) lit.insert({x, y});
    return lit;
  }
  void Paint(int x, int y, uint8_t c) { krablo_test::Screen()[y * 320 + x] = c; }
};

struct LineCase {
  uint16_t x1, y1, x2, y2;
  Points expected;
};

TEST_F(Screen, DrawLineLightsTheSamePixelsWhicheverEndComesFirst) {
  const LineCase cases[] = {
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
      {7, 7, 7, 7, {{7, 7}}},
      {2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      {1, 0, 2, 4, {{1, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
  };
  for (const LineCase& c : cases) {
    for (bool reversed : {false, true}) {
      std::fill_n(krablo_test::Screen(), 64000, 0);
      if (reversed) DrawLine(c.x2, c.y2, c.x1, c.y1, 5);
      else DrawLine(c.x1, c.y1, c.x2, c.y2, 5);
      EXPECT_EQ(Lit(), c.expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2
                                   << (reversed ? " reversed" : "");
    }
  }
}

TEST_F(Screen, FillBoxTakesCornersInAnyOrder) {
  FillBox(10, 20, 5, 15, 3);
  const Points first = Lit();
  std::fill_n(krablo_test::Screen(), 64000, 0);
  FillBox(5, 15, 10, 20, 3);
  EXPECT_EQ(Lit(), first);
  EXPECT_EQ(first.size(), 36u);
  EXPECT_TRUE(first.count({5, 15}) && first.count({10, 20}));

  std::fill_n(krablo_test::Screen(), 64000, 0);
  FillBox(319, 199, 319, 199, 9);
  EXPECT_EQ(Lit(), (Points{{319, 199}}));
}

TEST_F(Screen, MoveBlockScrollsTheBoardDownAndKeepsTheFreedStrip) {
  for (int y = 0; y < 24; ++y)
    for (int x = 115; x <= 204; ++x) Paint(x, y, static_cast<uint8_t>(y + 1));
  MoveBlock(115, 0, 204, 23, 0, 8, 0, 0);
  for (int y = 0; y < 24; ++y) {
    const uint8_t expected = static_cast<uint8_t>(y < 8 ? y + 1 : y - 8 + 1);
    EXPECT_EQ(At(115, y), expected) << "row " << y;
    EXPECT_EQ(At(204, y), expected) << "row " << y;
  }
  EXPECT_EQ(At(114, 10), 0);
  EXPECT_EQ(At(205, 10), 0);
}

TEST_F(Screen, MoveBlockShiftsAButtonFaceEitherWay) {
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) Paint(x, y, static_cast<uint8_t>(10 * y + x + 1));
  MoveBlock(0, 0, 4, 4, 0, 1, 1, 0);  // down and right
  EXPECT_EQ(At(1, 1), 1);
  EXPECT_EQ(At(4, 4), 10 * 3 + 3 + 1);
  EXPECT_EQ(At(0, 0), 1) << "the strip left behind keeps its pixels";
  MoveBlock(0, 0, 4, 4, 1, 0, 0, 1);  // back up and left
  EXPECT_EQ(At(0, 0), 1);
  EXPECT_EQ(At(3, 3), 10 * 3 + 3 + 1);
}

TEST_F(Screen, MoveBlockWithoutOffsetsOrRowsChangesNothing) {
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) Paint(x, y, static_cast<uint8_t>(5 * y + x + 1));
  const std::vector<uint8_t> before(krablo_test::Screen(), krablo_test::Screen() + 64000);
  MoveBlock(0, 0, 3, 3, 0, 0, 0, 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), krablo_test::Screen()));
  MoveBlock(0, 0, 3, 3, 0, 4, 0, 0);  // nothing left to copy
  EXPECT_TRUE(std::equal(before.begin(), before.end(), krablo_test::Screen()));
}

}  // namespace
