// SPDX-License-Identifier: GPL-3.0-or-later
// The table screen's rows: each number of a game stands in its own column, so that changing
// one of them redraws that column and no other.
#include "scores/score_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "scores/game_over.h"
#include "tests/support/frame_dump.h"
#include "tests/support/game_on_test_machine.h"

namespace {

using krablo_test::Area;

class TableRows : public krablo_test::GameOnTestMachine {};

struct Column {
  const char* what;
  int x1, x2;  // the pixels the column's numbers may take, up to its right end
  std::function<void(ScoreEntry&)> change;
};

TEST_F(TableRows, EachNumberOfAGameStandsInItsOwnColumn) {
  constexpr int kRow = 3, kCountsTop = 19 * kRow + 38;
  const Column columns[] = {
      {"level", 0, 50, [](ScoreEntry& e) { e.Level = 9; }},
      {"lines", 51, 83, [](ScoreEntry& e) { e.Lines = 4321; }},
      {"crushed", 84, 120, [](ScoreEntry& e) { e.CrushedCount = 777; }},
      {"keys", 121, 170, [](ScoreEntry& e) { e.KeyPresses = 98765; }},
  };
  ScoreTable table{};
  table[kRow].Level = 2;
  table[kRow].Lines = 15;
  table[kRow].CrushedCount = 3;
  table[kRow].KeyPresses = 40;
  DrawScoreTable(table, kNoGameYet);
  const std::vector<uint8_t> before = ScreenNow();
  for (const Column& changed : columns) {
    ScoreTable other = table;
    changed.change(other[kRow]);
    DrawScoreTable(other, kNoGameYet);
    const std::vector<uint8_t> after = ScreenNow();
    for (const Column& c : columns) {
      const bool same = Area(before, c.x1, kCountsTop, c.x2, kCountsTop + 7) ==
                        Area(after, c.x1, kCountsTop, c.x2, kCountsTop + 7);
      EXPECT_EQ(same, &c != &changed) << "with another " << changed.what << ", the " << c.what << " column";
    }
  }
}

}  // namespace
