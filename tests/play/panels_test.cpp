// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "assets/resources.h"
#include "graphics/font.h"
#include "graphics/screen.h"
#include "play/game_state.h"
#include "play/level_names.h"
#include "play/piece_statistics.h"
#include "play/play_screen.h"
#include "platform/memory.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"
#include "walkers/walker.h"

namespace {

struct Box {
  uint16_t x1, y1, x2, y2;
};

constexpr Box kScoreField = {45, 5, 107, 12};
constexpr Box kLinesField = {45, 14, 107, 21};
constexpr Box kLevelField = {44, 23, 107, 31};
constexpr Box kCrushedField = {260, 154, 293, 166};

// The play screen on a machine as start-up leaves it.
class Panels : public krablo_test::MachineTest {
 protected:
  void SetUp() override {
    LoadFont(PackedGameFont, GameFont);
    FillResourceTables();
    DrawPlayScreen();
  }
  void TearDown() override { FreeFont(GameFont); }
  static uint8_t At(int x, int y) { return krablo_test::Screen()[y * 320 + x]; }
  static std::vector<uint8_t> Screen() { return {krablo_test::Screen(), krablo_test::Screen() + 64000}; }
  static void Restore(const std::vector<uint8_t>& screen) { std::copy(screen.begin(), screen.end(), krablo_test::Screen()); }
  static uint16_t Width(const std::string& text) { return TextWidth(text, GameFont); }

  // What `show` draws must be the box cleared in `ground` with `text` lettered at (x, y) in
  // the panel colours, and nothing else.
  void ExpectShown(const std::function<void()>& show, Box box, uint8_t ground, uint16_t x, uint16_t y,
                   const std::string& text) {
    const std::vector<uint8_t> before = Screen();
    show();
    const std::vector<uint8_t> shown = Screen();
    Restore(before);
    FillBox(box.x1, box.y1, box.x2, box.y2, ground);
    DrawText(x, y, text, 15, 8, GameFont);
    EXPECT_TRUE(shown == Screen()) << "\"" << text << "\"";
  }

  // The right end of the bar of `kind`: the last column of its edge colour on its top row;
  // 4 when it has none.
  static int BarEnd(PieceKind kind) {
    int end = 4;
    for (int x = 5; x <= 109; ++x)
      if (At(x, 10 * kind + 69) == kind + 1) end = x;
    return end;
  }
};

TEST_F(Panels, NumbersAndTheLevelNameStandRightAlignedInTheirFields) {
  for (int32_t score : {0, 160000, -64000, -287700, std::numeric_limits<int32_t>::min()}) {
    Score = score;
    const std::string text = std::to_string(score);
    ExpectShown(ShowScore, kScoreField, 7, static_cast<uint16_t>(107 - Width(text)), 5, text);
  }
  Score = -137;
  ShowScore();
  const uint16_t minus_at = static_cast<uint16_t>(107 - Width("-137"));
  EXPECT_EQ(At(minus_at, 8), 15) << "the minus sign stands before the digits";
  for (uint16_t lines : {0, 12, 65535}) {
    Lines = lines;
    const std::string text = std::to_string(lines);
    ExpectShown(ShowLines, kLinesField, 7, static_cast<uint16_t>(107 - Width(text)), 14, text);
  }
  // Each level shown by its own name, as players know them.
  const char* const names[] = {"The Easiest", "Very Easy",  "Children's", "Very Simple", "Still Simple",
                               "Normal",      "Bit Harder", "More Harder", "Superman's", "God Mode"};
  for (uint8_t level = 0; level < 10; ++level) {
    Level = level;
    const std::string name(names[level]);
    ExpectShown(ShowLevelName, kLevelField, 7, static_cast<uint16_t>(107 - Width(name)), 23, name);
  }
}

TEST_F(Panels, TheCrushedCounterIsCentredInItsBox) {
  for (uint16_t crushed : {0, 3, 102, 65535}) {
    const std::string text = std::to_string(crushed);
    ExpectShown([crushed] { ShowCrushed(crushed); }, kCrushedField, 25,
                static_cast<uint16_t>(276 - Width(text) / 2), 158, text);
  }
}

TEST_F(Panels, EveryLabelAndValueFitsTheBoxThatClearsIt) {
  // The labels end before the field that is cleared beside them, their colons in one column.
  struct Label {
    const char* text;
    Box field;
  };
  const Label labels[] = {{"Score :", kScoreField}, {"Lines  :", kLinesField}, {"Level  :", kLevelField}};
  for (const Label& l : labels) EXPECT_LE(7 + Width(l.text), l.field.x1) << l.text;
  EXPECT_EQ(Width("Score "), Width("Lines  "));
  EXPECT_EQ(Width("Score "), Width("Level  "));

  // The widest text each field can be given.
  uint16_t digit = 0;
  for (char d = '0'; d <= '9'; ++d) digit = std::max(digit, Width(std::string(1, d)));
  const uint16_t lead = std::max(Width("1"), Width("2"));  // a ten-digit Score starts with 1 or 2
  const uint16_t widest_score = static_cast<uint16_t>(Width("-") + lead + 9 * digit);
  EXPECT_GE(107 - widest_score, kScoreField.x1) << "a Score of ten digits and a minus";
  EXPECT_GE(107 - 5 * digit, kLinesField.x1) << "Lines";
  for (std::string_view name : LevelNames) EXPECT_GE(107 - Width(std::string(name)), kLevelField.x1) << name;
  const int crushed_left = 276 - 5 * digit / 2;
  EXPECT_GE(crushed_left, kCrushedField.x1) << "CrushedCount";
  EXPECT_LE(crushed_left + 5 * digit, kCrushedField.x2 + 1) << "CrushedCount";

  // And on the screen: clearing and filling the fields leaves every label pixel standing.
  const std::vector<uint8_t> labelled = Screen();
  Score = std::numeric_limits<int32_t>::min();
  Lines = 65535;
  ShowScore();
  ShowLines();
  for (Level = 0; Level < 10; ++Level) ShowLevelName();
  for (int y = 3; y <= 31; ++y)
    for (int x = 5; x < kLevelField.x1; ++x) EXPECT_EQ(At(x, y), labelled[y * 320 + x]) << x << "," << y;
}

TEST_F(Panels, TheFirstPieceOfAKindMakesItsBarHalfTheFullLength) {
  for (PieceKind kind : {0, 6}) {
    ResetPieceStatistics();
    CountPiece(kind);
    for (PieceKind k = 0; k < kPieceKinds; ++k) EXPECT_EQ(BarEnd(k), k == kind ? 5 + 52 : 4) << int{k};
    const int top = 10 * kind + 69;
    for (int y = top; y <= top + 9; ++y)
      for (int x = 5; x <= 109; ++x) {
        const bool edge = y == top || y == top + 9 || x == 5 || x == 57;
        const int colour = x > 57 ? 0 : edge ? kind + 1 : kind + 9;
        ASSERT_EQ(At(x, y), colour) << "kind " << int{kind} << " at " << x << "," << y;
      }
  }
}

TEST_F(Panels, ANewMaximumRescalesEveryBarAndAnyOtherCountOnlyItsOwn) {
  ResetPieceStatistics();
  struct Step {
    PieceKind kind;
    int bar3, bar0;  // lengths afterwards
  };
  // 1/2, 2/3, 1/3 and 3/4, 1/4 of 104 pixels.
  for (const Step s : {Step{3, 52, -1}, Step{3, 69, -1}, Step{0, 69, 35}, Step{3, 78, 26}}) {
    CountPiece(s.kind);
    EXPECT_EQ(BarEnd(3) - 5, s.bar3);
    EXPECT_EQ(BarEnd(0) - 5, s.bar0);
  }
  EXPECT_EQ(PieceStats.PieceCountMax, 3);
  EXPECT_EQ(PieceStats.PieceCounts[3], 3);
  EXPECT_EQ(PieceStats.PieceCounts[0], 1);
  ResetPieceStatistics();
  for (PieceKind k = 0; k < kPieceKinds; ++k) EXPECT_EQ(BarEnd(k), 4) << "the bars are empty again";
}

TEST_F(Panels, ABarIsRoundedToTheNearestPixelWithHalvesUp) {
  struct Case {
    uint16_t count, scale;
    int length;
  };
  for (const Case c : {Case{1, 16, 7}, Case{3, 48, 7}, Case{1, 208, 1}, Case{2, 3, 69}, Case{5, 6, 87},
                       Case{1, 209, 0}, Case{1, 300, 0}}) {
    ShowPieceBar(2, c.count, c.scale);
    EXPECT_EQ(BarEnd(2) - 5, c.length) << c.count << " / " << c.scale;
    EXPECT_EQ(At(4, 2 * 10 + 73), 8) << "the frame of the statistics box stays";
  }
}

TEST_F(Panels, ThePopulationBarFillsFromTheBottomOneHundredAndOnePixelsForTwenty) {
  FillBox(219, 12, 224, 115, 7);  // the panel around the bar
  const std::vector<uint8_t> around = Screen();
  struct Case {
    uint8_t walkers;
    int first_filled;  // the top row in the colour of the walkers
  };
  // From full to empty first: nothing of the full bar may stay.
  for (const Case c : {Case{20, 13}, Case{0, 115}, Case{10, 63}, Case{1, 109}, Case{19, 18}}) {
    WalkerCount = c.walkers;
    ShowPopulation();
    for (int y = 12; y <= 115; ++y)
      for (int x = 219; x <= 224; ++x) {
        const bool bar = x >= 220 && x <= 223 && y >= 13 && y <= 114;
        const int colour = !bar ? around[y * 320 + x] : y >= c.first_filled ? 40 : 16;
        ASSERT_EQ(At(x, y), colour) << int{c.walkers} << " walkers, at " << x << "," << y;
      }
  }
}

}  // namespace
