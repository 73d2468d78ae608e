// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a game: where a finished game enters the table, the fill's order, and a live table
// that outlasts a disk on which nothing can be written.
#include "scores/game_over.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "assets/resources.h"
#include "graphics/font.h"
#include "platform/memory.h"
#include "sound/delay.h"
#include "sound/timer_tick.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_machine.h"

namespace {

// Lines and KeyPresses are set to non-zero values so that a comparison of whole records also
// notices when one of them is lost on the way into the table.
ScoreEntry Game(const char* name, int32_t score) {
  ScoreEntry e;
  e.Name = MakeName(name);
  e.Score = score;
  e.Lines = 7;
  e.KeyPresses = 99;
  return e;
}

// The names of the table, top to bottom; "" for an empty place.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const ScoreEntry& e : HighScores) names.emplace_back(e.Name.Text());
  return names;
}

class EnterScoreTest : public krablo_test::MachineTest {
 protected:
  // Eight entries scored 800, 700, ..., 100 named A to H.
  static void FullTable() {
    for (size_t i = 0; i < kTableRows; ++i) {
      const char name[2] = {static_cast<char>('A' + i), 0};
      HighScores[i] = Game(name, static_cast<int32_t>(100 * (8 - i)));
    }
  }
  // Looks only at whether the file exists. FullTable changes memory alone, so a file found
  // afterwards came from EnterScore.
  bool FileWritten() const { return std::filesystem::exists(files.File("KRABLO.HST")); }
};

TEST_F(EnterScoreTest, ATieGoesAboveAndTheEighthEntryDropsOut) {
  FullTable();
  // 500 ties with D, which FullTable puts in row 3 as 100 * (8 - 3). The new entry takes row 3, D
  // to G move down one row each, and H falls off the end.
  EnterScore(Game("New", 500), StoredOptions{});
  EXPECT_EQ(HighlightRow, 3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "New", "D", "E", "F", "G"}));
  EXPECT_EQ(HighScores[3], Game("New", 500)) << "the whole record";
  EXPECT_TRUE(FileWritten());
}

TEST_F(EnterScoreTest, AGameBelowEveryEntryChangesAndWritesNothing) {
  FullTable();
  const ScoreTable before = HighScores;
  // One point under H's 100, the lowest score in the full table.
  EnterScore(Game("Low", 99), StoredOptions{});
  EXPECT_EQ(HighlightRow, kNotEntered);
  EXPECT_EQ(HighScores, before);
  EXPECT_FALSE(FileWritten());
}

TEST_F(EnterScoreTest, ANegativeScoreNeverTakesAnEmptyPlace) {
  HighScores[0] = Game("Ann", 10);
  EnterScore(Game("Neg", -5), StoredOptions{});
  EXPECT_EQ(HighlightRow, kNotEntered) << "the empty places hold Score 0, higher than -5";
  // Now row 1 holds -5 itself and is the first row from the top whose score is not above the new
  // one. The zeros in the empty rows further down no longer matter.
  HighScores[1] = Game("Min", -5);
  HighScores[2] = Game("Low", -9);
  EnterScore(Game("Neg", -5), StoredOptions{});
  EXPECT_EQ(HighlightRow, 1) << "above the entry as low as itself";
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Neg", "Min", "Low", "", "", "", ""}));
}

TEST_F(EnterScoreTest, TheFileGetsTheStoredOptionsAndNameNotTheLiveOnes) {
  StoredOptions stored;
  stored.start_level = 4;
  stored.start_height = 5;
  stored.crush_mode = 1;
  stored.name = MakeName("Stored");
  EnterScore(Game("Live", 10), stored);
  // These start at values other than the stored ones, so the 4, 5 and 1 below can only have come
  // from the file.
  uint8_t level = 0, height = 0, crush = 0;
  NameField name;
  ScoreTable table{};
  LoadScoreFile(level, height, crush, name, table);
  EXPECT_EQ(std::vector<int>({level, height, crush}), std::vector<int>({4, 5, 1}));
  EXPECT_EQ(name.Text(), "Stored");
  EXPECT_EQ(table, HighScores);
}

class FillAnimationTest : public krablo_test::MachineTest {
 protected:
  void SetUp() override { CalibrateDelay(); }  // each cell then takes its 2 ms
};

TEST_F(FillAnimationTest, PaintsOneWrappedDiagonalAfterAnotherFromTheBottomRowUp) {
  // Every 100 us of machine time, the cells that have come since the last look.
  std::vector<std::pair<int, int>> order;
  // One flag per cell, 24 rows of 10, indexed r * 10 + c, so each cell is recorded only the first
  // time it is seen painted.
  std::vector<bool> seen(240, false);
  const uint8_t* screen = platform::FrameBuffer();
  // A named std::function, because the look passes itself to the scheduler again until all 240
  // cells have been seen.
  std::function<void(platform::Clocks)> look = [&](platform::Clocks now) {
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 10; ++c)
        if (!seen[r * 10 + c] && screen[(8 * r + 3) * 320 + 115 + 9 * c + 4] == 28) {
          seen[r * 10 + c] = true;
          order.emplace_back(c, r);
        }
    // At 2 ms a cell there are about twenty looks per cell. Two cells found in the same look would
    // be recorded in scan order, not in the order they were painted.
    if (order.size() < 240) machine.scheduler().At(now + platform::kPitHz / 10000, look);
  };
  machine.scheduler().At(machine.now(), look);
  FillAnimation();
  // Catches cells painted after the last scheduled look.
  look(machine.now());

  std::vector<std::pair<int, int>> expected;
  // c is the column a diagonal has in row 0. The first one, c = 9, starts at (9 + 23) % 10 =
  // column 2 of row 23, goes on to columns 1 and 0, then wraps to column 9 in row 20.
  for (int c = 9; c >= 0; --c)
    for (int r = 23; r >= 0; --r) expected.emplace_back((r + c) % 10, r);
  EXPECT_EQ(order, expected);
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 10; ++c) {
      // Cells are 9 pixels wide and 8 high. The checks take two opposite corners of the one-pixel
      // edge, then the two inside corners next to them.
      const int x = 115 + 9 * c, y = 8 * r;
      ASSERT_EQ(screen[y * 320 + x], 26) << c << "," << r << ": the edge";
      ASSERT_EQ(screen[(y + 7) * 320 + x + 8], 26) << c << "," << r;
      ASSERT_EQ(screen[(y + 1) * 320 + x + 1], 28) << c << "," << r << ": the inside";
      ASSERT_EQ(screen[(y + 6) * 320 + x + 7], 28) << c << "," << r;
    }
}

// Two games end on a disk where the file can neither be opened nor created.
class GameOverWithoutDisk : public krablo_test::MachineTest {
 protected:
  // Removes the directory itself, which works only while it is empty, so it has to happen before
  // anything is saved there.
  GameOverWithoutDisk() { std::filesystem::remove(files.path()); }
  void SetUp() override {
    LoadFont(PackedGameFont, GameFont);
    FillResourceTables();
    InstallGameTick();
  }
  void TearDown() override {
    RemoveGameTick();
    FreeFont(GameFont);
  }
};

TEST_F(GameOverWithoutDisk, TheLiveTableIsKeptFromGameToGame) {
  GameOverStep(Game("First", 300));
  EXPECT_EQ(HighlightRow, 0);
  // Had the first game been lost from the live table, this one would land in row 0.
  GameOverStep(Game("Second", 200));
  EXPECT_EQ(HighlightRow, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"First", "Second", "", "", "", "", "", ""}));
}

}  // namespace
