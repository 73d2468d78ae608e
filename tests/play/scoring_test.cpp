// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/scoring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "assets/resources.h"
#include "common/game_options.h"
#include "graphics/font.h"
#include "play/game_state.h"
#include "playfield/line_clear.h"
#include "tests/support/test_machine.h"
#include "walkers/walker.h"

namespace {

// The rules on a machine as start-up leaves it, so that the sound a rule plays can play.
class Scoring : public krablo_test::MachineTest {
 protected:
  void SetUp() override {
    LoadFont(PackedGameFont, GameFont);
    FillResourceTables();
  }
  void TearDown() override { FreeFont(GameFont); }
  // A game in progress at that Level with that many walkers alive and a Score of 0.
  void Situation(uint8_t level, uint8_t walkers, uint8_t crush_mode) {
    // Only these four globals are set; Lines keeps its value from one case to the next. With Score
    // at 0, the Score after a rule is the change the rule made.
    Level = level;
    WalkerCount = walkers;
    CrushMode = crush_mode;
    Score = 0;
  }
};

TEST_F(Scoring, TheStartScoreIsFiveThousandForEachStartLevelAndGarbageRow) {
  struct Case {
    uint8_t level, height;
    int32_t score;
  };
  for (const Case c : {Case{9, 23, 160000}, Case{0, 0, 0}, Case{3, 0, 15000}, Case{0, 7, 35000}}) {
    StartLevel = c.level;
    StartHeight = c.height;
    // No case expects -1, so a call that leaves Score alone fails even where the right answer is
    // 0.
    Score = -1;
    SetStartScore();
    EXPECT_EQ(Score, c.score) << int{c.level} << " + " << int{c.height};
  }
}

TEST_F(Scoring, CrushingPaysInCrushModeOnAndCostsInCrushModeOff) {
  struct Case {
    uint8_t crushed;
    int32_t amount;
  };
  // Up to nine crushed the amount is 1000 doubled once for each walker, so 6 give 1000 * 64 =
  // 64000. From ten on it is 100000 * (crushed - 4), so 10 give 600000, less than doubling would.
  for (const Case c : {Case{1, 2000}, Case{2, 4000}, Case{6, 64000}, Case{7, 128000}, Case{9, 512000},
                       Case{10, 600000}, Case{11, 700000}, Case{20, 1600000}}) {
    for (uint8_t mode : {1, 0}) {
      Situation(4, 20 - c.crushed, mode);  // neither the Level nor the walkers left count
      AddCrushScore(c.crushed);
      EXPECT_EQ(Score, mode ? c.amount : -c.amount) << int{c.crushed} << " crushed, CrushMode " << int{mode};
    }
  }
}

TEST_F(Scoring, TheBonusesAndTheFreezeCostGrowWithTheLevelAndTheWalkers) {
  struct Case {
    const char* rule;
    uint8_t level, walkers;
    void (*apply)();
    int32_t change;
  };
  // The freeze costs 137 * (level + 1) squared * (walkers + 1): level 9 with 20 walkers is 137 *
  // 100 * 21 = 287700. The drop pays (level + 1) * (walkers + 1), and a landing pays that times
  // the row: 23 * 2 * 5 = 230. Row 0 therefore pays nothing.
  const Case cases[] = {
      {"freeze", 9, 20, ChargeFreezeCost, -287700},
      {"freeze", 0, 0, ChargeFreezeCost, -137},
      {"freeze", 2, 5, ChargeFreezeCost, -137 * 9 * 6},
      {"drop", 0, 0, AddDropBonus, 1},
      {"drop", 2, 3, AddDropBonus, 12},
      {"drop", 9, 20, AddDropBonus, 210},
      {"landing at row 23", 1, 4, [] { AddLandingBonus(23); }, 230},
      {"landing at row 0", 9, 20, [] { AddLandingBonus(0); }, 0},
      {"landing at row 17", 0, 0, [] { AddLandingBonus(17); }, 17},
  };
  for (const Case& c : cases) {
    // Both modes must give the same change, since these rules do not depend on CrushMode.
    for (uint8_t mode : {0, 1}) {
      Situation(c.level, c.walkers, mode);
      c.apply();
      EXPECT_EQ(Score, c.change) << c.rule << " at level " << int{c.level} << " with " << int{c.walkers}
                                 << " walkers, CrushMode " << int{mode};
    }
  }
}

// Four full rows at the bottom of an empty Board.
void FourFullRows() {
  Board.fill(kFree);
  // Cells 200 to 239 are rows 20 to 23; 240 to 249 are the floor, which the fill above has just
  // freed and which has to be solid again.
  for (int i = 200; i < 250; ++i) Board[i] = kFilled;
}

TEST_F(Scoring, FourRowsClearedWithTwentyWalkersAlive) {
  struct Case {
    uint8_t mode, level;
    int32_t total;
  };
  // With CrushMode 0 each n pays (11 + level) * 1000, doubled n - 1 times, and the four rows add
  // 100000 * (level + 1) once. With CrushMode 1 each n costs 1500 * n * (level + 1) and there is
  // no bonus, so level 0 ends at 8000 - 15000 = -7000.
  const Case cases[] = {
      {0, 0, 8000 + 88000 + 44000 + 22000 + 11000 + 100000},
      {1, 0, 8000 - 1500 * (4 + 3 + 2 + 1)},
      {0, 9, 8000 + 20000 * (8 + 4 + 2 + 1) + 1000000},
      {1, 9, 8000 - 10 * 1500 * (4 + 3 + 2 + 1)},
  };
  for (const Case& c : cases) {
    Situation(c.level, 20, c.mode);
    FourFullRows();
    // Lines is not reset between cases, so the test looks at the difference.
    const uint16_t lines_before = Lines;
    ASSERT_TRUE(ClearFullRows(Board, Score, Lines, DropWalkersAbove));
    ASSERT_EQ(Lines - lines_before, 4);
    ASSERT_EQ(Score, 8000) << "the row score";
    for (uint8_t n = 4; n >= 1; --n) AddFullPopulationScore(n);
    EXPECT_EQ(Score, c.total) << "CrushMode " << int{c.mode} << ", level " << int{c.level};
  }
}

TEST_F(Scoring, FewerThanFourRowsEarnNoFourRowBonus) {
  struct Case {
    uint8_t mode, level, n;
    int32_t change;
  };
  // At level 2 and CrushMode 0, n = 3 pays 13000 * 4 = 52000 with nothing on top; at CrushMode 1,
  // n = 2 costs 1500 * 2 * 3 = 9000.
  for (const Case c : {Case{0, 2, 1, 13000}, Case{0, 2, 3, 52000}, Case{1, 2, 2, -9000}, Case{1, 0, 1, -1500}}) {
    Situation(c.level, 20, c.mode);
    AddFullPopulationScore(c.n);
    EXPECT_EQ(Score, c.change) << "CrushMode " << int{c.mode} << ", level " << int{c.level} << ", n " << int{c.n};
  }
}

TEST_F(Scoring, TheScoreIsAThirtyTwoBitWordThatGoesBelowZeroAndWrapsAtItsEnds) {
  Situation(0, 0, 0);
  Score = 1000;
  AddCrushScore(3);
  EXPECT_EQ(Score, -7000);
  Situation(0, 0, 1);
  Score = std::numeric_limits<int32_t>::max();
  AddDropBonus();
  EXPECT_EQ(Score, std::numeric_limits<int32_t>::min());
  Situation(9, 20, 0);
  Score = std::numeric_limits<int32_t>::min() + 100;
  ChargeFreezeCost();
  // The expected value is worked out in unsigned arithmetic, where wrapping is defined; a signed
  // overflow would be undefined. The result is positive, 2147196048.
  EXPECT_EQ(Score, static_cast<int32_t>(uint32_t{0x80000000} + 100 - 287700));
}

TEST_F(Scoring, TheLevelRisesByOneWhenTheLinesPassElevenTimesTheNextLevel) {
  struct Case {
    uint8_t level;
    uint16_t lines;
    uint8_t after;
  };
  // The Level rises when Lines is greater than 11 * (level + 1): at level 1, 22 lines are not
  // enough and 23 are. Level 9 is the top, even at 65535 lines. A call raises the Level by one at
  // most, so 100 lines at level 0 give 1.
  const Case cases[] = {
      {0, 0, 0},  {0, 11, 0}, {0, 12, 1}, {1, 22, 1}, {1, 23, 2},  {2, 34, 3},   {8, 99, 8},
      {8, 100, 9}, {9, 100, 9}, {9, 65535, 9}, {5, 66, 5}, {5, 67, 6}, {0, 100, 1},  // one level a rest
  };
  for (const Case& c : cases) {
    Level = c.level;
    Lines = c.lines;
    // The return value must tell whether the Level changed, so it is false at level 9 however many
    // lines there are.
    EXPECT_EQ(RaiseLevel(), c.after != c.level) << int{c.level} << " at " << c.lines << " lines";
    EXPECT_EQ(int{Level}, int{c.after}) << int{c.level} << " at " << c.lines << " lines";
  }
}

}  // namespace
