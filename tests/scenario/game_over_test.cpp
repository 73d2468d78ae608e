// SPDX-License-Identifier: GPL-3.0-or-later
// Games ended on the headless machine: the buried walkers, the look at the filled board, and the
// table on the screen and in the file, across a restart and among the ties of a prepared file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "scores/score_file.h"
#include "scores/score_table.h"
#include "tests/support/frame_dump.h"
#include "tests/support/game_on_test_machine.h"
#include "tests/support/headless_run.h"

namespace {

using krablo_test::Area;
using krablo_test::Dump;
using krablo_test::HeadlessResult;
using krablo_test::kLeaveFromTheTable;
using krablo_test::kQuitGameAndLeave;
using krablo_test::ReadFileBytes;
using krablo_test::RunHeadless;
using krablo_test::RunHeadlessAgain;
using krablo_test::RunHeadlessOn;
using krablo_test::TraceLines;

const std::vector<std::string> kSeed = {"--seed", "4242"};

uint32_t LittleEndian(const std::vector<uint8_t>& bytes, size_t at, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}

// Entry i of the table in the score file the run left.
struct Stored {
  int32_t score;
  uint32_t level, lines, crushed, keys;
};
Stored StoredEntry(const HeadlessResult& run, size_t i) {
  std::vector<uint8_t> bytes = ReadFileBytes(run.directory + "/KRABLO.HST");
  EXPECT_EQ(bytes.size(), kScoreFileBytes);
  bytes.resize(kScoreFileBytes);
  Scramble(bytes.data() + 44, TableKey.data(), kTableBytes);
  const size_t at = 44 + kEntryBytes * i;
  return {static_cast<int32_t>(LittleEndian(bytes, at + 41, 4)), bytes[at + 45], LittleEndian(bytes, at + 46, 2),
          LittleEndian(bytes, at + 48, 2), LittleEndian(bytes, at + 50, 4)};
}

uint8_t Pixel(const HeadlessResult& run, const std::string& dump, int x, int y) {
  const std::vector<uint8_t> bytes = ReadFileBytes(run.directory + "/" + dump);
  EXPECT_EQ(bytes.size(), 64000u + 768u) << dump;
  return bytes.size() > 64000 ? bytes[y * 320 + x] : 0;
}

// The table row on a raised bar: its bar's colour shows at the row's left edge.
int HighlightedRow(const HeadlessResult& run, const std::string& dump) {
  int found = -1;
  for (int i = 0; i < 8; ++i)
    if (Pixel(run, dump, 6, 19 * i + 30) == 25) found = found < 0 ? i : 99;
  return found;
}

TEST(GameOver, WalkersAliveAtTheEndAreBuriedButNotCounted) {
  const auto first = RunHeadless("press Esc\n", kSeed);
  ASSERT_EQ(first.status, 0);
  // The options are plain in the file: a start height of 12 garbage rows brings walkers.
  std::fstream file(first.directory + "/KRABLO.HST", std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(1);
  file.put(12);
  file.close();
  const auto run = RunHeadlessAgain(first, "wait 1500ms\npress Enter\nwait 2500ms\ndump alive\n" + std::string(kQuitGameAndLeave), kSeed);
  ASSERT_EQ(run.status, 0);
  int bar = 0;  // the population bar, x 220..223, y 13..114: colour 16 where it is empty
  for (int y = 13; y <= 114; ++y) bar += Pixel(run, "alive", 221, y) != 16;
  EXPECT_GT(bar, 0) << "walkers live when the game ends";
  EXPECT_EQ(StoredEntry(run, 0).crushed, 0u);
}

TEST(GameOver, AKeyDuringTheLookEndsItAndIsNotPassedOn) {
  // Esc ends the game at 3.5 s; the look has begun by 7 s, and Esc there must not leave. Enter
  // on the table brings the title screen back, and Enter there starts the second game.
  const auto run = RunHeadless(
      "wait 1500ms\npress Enter\nwait 2s\npress Esc\nat 7s\npress Esc\nwait 1s\ndump table\npress Enter\nwait 1s\n"
      "press Enter\nwait 1s\n" +
          std::string(kQuitGameAndLeave),
      kSeed);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(TraceLines(run, "vector 9 program").size(), 2u) << "the table waited, and Enter started a game";
  double reread = 0;
  for (size_t i = 0; i < run.trace.size() && reread == 0; ++i)
    if (run.trace[i] == "file open KRABLO.HST" && run.trace_ms[i] > 2000) reread = run.trace_ms[i];
  EXPECT_GE(reread, 7000);
  EXPECT_LT(reread, 7200) << "the look ended at the key, not ten seconds later";
  EXPECT_EQ(HighlightedRow(run, "table"), 0);
}

TEST(GameOver, TheFinishedGameIsHighlightedInTheTableAndKeptInTheFileAcrossARestart) {
  // Three key presses in the first game, none in the second.
  const auto first = RunHeadless(
      "wait 1500ms\npress Enter\nwait 2s\npress Left\npress Left\npress Right\nwait 500ms\npress Esc\nwait 3s\n"
      "press Space\nwait 1s\ndump table\n" + std::string(kLeaveFromTheTable),
      kSeed);
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(HighlightedRow(first, "table"), 0);
  const Stored game = StoredEntry(first, 0);
  EXPECT_EQ(game.keys, 3u);
  EXPECT_EQ(game.level, 0u);
  EXPECT_EQ(StoredEntry(first, 1).keys, 0u) << "the rest of the table is empty";

  const auto again = RunHeadlessAgain(first, "wait 1500ms\npress Enter\nwait 2s\npress Esc\nwait 3s\npress Space\n"
                                             "wait 1s\ndump table\n" + std::string(kLeaveFromTheTable), kSeed);
  ASSERT_EQ(again.status, 0);
  // Both games end at Score 0: the newer one goes above the one the file kept.
  ASSERT_EQ(StoredEntry(again, 0).score, game.score);
  EXPECT_EQ(HighlightedRow(again, "table"), 0);
  EXPECT_EQ(StoredEntry(again, 0).keys, 0u);
  EXPECT_EQ(StoredEntry(again, 1).keys, 3u) << "the first game, read back from the file";
}

ScoreEntry Ranked(const char* name, int32_t score) {
  ScoreEntry e;
  e.Name = MakeName(name);
  e.Score = score;
  e.Level = 3;
  e.Lines = static_cast<uint16_t>(10 + name[0]);
  e.CrushedCount = 4;
  e.KeyPresses = static_cast<uint32_t>(100 + name[0]);
  return e;
}

// The table the game should show: drawn by the game's own routine on the test machine.
class GameOverOnAPreparedFile : public krablo_test::GameOnTestMachine {
 protected:
  std::vector<uint8_t> TableScreen(const ScoreTable& table, uint16_t highlight) {
    DrawScoreTable(table, highlight);
    return TableArea(ScreenNow());
  }
  // What the table covers of the title screen, but for the frame's edges.
  static std::vector<uint8_t> TableArea(const std::vector<uint8_t>& screen) { return Area(screen, 1, 1, 205, 192); }
};

// The game is started by a right click on the start button, and a right click ends the look
// and then the table, where it lands on the start button again.
TEST_F(GameOverOnAPreparedFile, TheGameGoesAboveItsTiesIsHighlightedThereWithItsNumbersAndIsWrittenSo) {
  const std::string script =
      "wait 1500ms\nmove 15 70\nclick right\nwait 2s\npress Left\npress Left\npress Right\nwait 500ms\n"
      "press Esc\nwait 3s\nclick right\nwait 1s\ndump table\nclick right\nwait 1s\npress Esc\n";
  // First alone on an empty table, to learn what the game scores.
  const auto alone = RunHeadlessOn(ScoreFileFor({}, 4, 0, 0, "Zed"), script, kSeed);
  ASSERT_EQ(alone.status, 0);
  const ScoreEntry played = TableLeftBy(alone)[0];
  EXPECT_EQ(played.Name.Text(), "Zed");
  EXPECT_EQ(played.Level, 4) << "the start level of the file, the level it ended at";
  EXPECT_EQ(played.KeyPresses, 3u);
  EXPECT_EQ(std::vector<int>({played.Lines, played.CrushedCount}), std::vector<int>({0, 0}));

  // The same game again, on a table where two entries share its Score.
  const int32_t s = played.Score;
  const ScoreTable before = {Ranked("Ace", s + 500), Ranked("Bee", s + 1), Ranked("Cat", s),     Ranked("Dog", s),
                             Ranked("Eel", s - 1),   Ranked("Fox", s - 2), Ranked("Gnu", s - 2), Ranked("Hen", s - 9)};
  const auto run = RunHeadlessOn(ScoreFileFor(before, 4, 0, 0, "Zed"), script, kSeed);
  ASSERT_EQ(run.status, 0);
  const ScoreTable after = {before[0], before[1], played, before[2], before[3], before[4], before[5], before[6]};
  EXPECT_EQ(TableLeftBy(run), after) << "the newer game above the older ones of its Score, Hen gone";
  EXPECT_EQ(HighlightedRow(run, "table"), 2);
  EXPECT_TRUE(TableArea(Dump(run, "table")) == TableScreen(after, 2)) << "the table shown is the one written";
  EXPECT_EQ(TraceLines(run, "vector 9 program").size(), 1u) << "the click on the table only ended it";
  EXPECT_EQ(run.output, "Thank You for playing KRABLO... Dorvu\n");
}

}  // namespace
