// SPDX-License-Identifier: GPL-3.0-or-later
// Games played whole on the headless machine, read back from the screen and the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace {

using krablo_test::HeadlessResult;
using krablo_test::ReadWholeFile;
using krablo_test::kLeaveFromTheTable;
using krablo_test::kQuitGameAndLeave;
using krablo_test::RunHeadless;
using krablo_test::TraceLines;

const char kExitMessage[] = "Thank You for playing KRABLO... Dorvu\n";
const std::vector<std::string> kSeed = {"--seed", "4242"};
// The scripts press their first key once the start-up jingle has ended (1.39 s) and play
// once the game's opening sound has (1.63 s after the key).

// The screen as a dump holds it: 64000 pixels, then the DAC.
class Dump {
 public:
  explicit Dump(const std::string& path) : bytes_(ReadWholeFile(path)) {}
  bool Complete() const { return bytes_.size() == 64000 + 768; }
  // A board cell shows a block when its centre has one of the sixteen colours of the blocks
  // and not the black (0, or 16 where a cleared row came in) of the play area.
  bool Filled(int c, int r) const {
    const auto centre = static_cast<uint8_t>(bytes_[(8 * r + 3) * 320 + 115 + 9 * c + 4]);
    return centre >= 1 && centre <= 15;
  }
  int FilledCells(int first_row, int last_row) const {
    int count = 0;
    for (int r = first_row; r <= last_row; ++r)
      for (int c = 0; c < 10; ++c) count += Filled(c, r);
    return count;
  }
  // The pixels of the play area, x 115..204, y 0..191.
  std::string PlayArea() const {
    std::string pixels;
    for (int y = 0; y < 192; ++y) pixels += bytes_.substr(y * 320 + 115, 90);
    return pixels;
  }
  // How many pixels of the play area have the colour.
  int PlayAreaPixels(uint8_t colour) const {
    const std::string pixels = PlayArea();
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), static_cast<char>(colour)));
  }
  // The highest board row with a block in it; 24 when there is none.
  int TopRow() const {
    for (int r = 0; r < 24; ++r)
      if (FilledCells(r, r) > 0) return r;
    return 24;
  }

 private:
  std::string bytes_;
};

Dump DumpOf(const HeadlessResult& run, const std::string& name) {
  Dump dump(run.directory + "/" + name);
  EXPECT_TRUE(dump.Complete()) << name;
  return dump;
}

// Machine times, in ms, of the trace lines that start with `prefix`.
std::vector<double> TimesOf(const HeadlessResult& run, const std::string& prefix) {
  std::vector<double> times;
  for (size_t i = 0; i < run.trace.size(); ++i) {
    if (run.trace[i].rfind(prefix, 0) == 0) times.push_back(run.trace_ms[i]);
  }
  return times;
}

TEST(Play, EnterStartsAGameEscEndsItAndEscOnTheTitleLeaves) {
  const auto run = RunHeadless("wait 2s\npress Enter\nwait 2s\n" + std::string(kQuitGameAndLeave), kSeed);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kExitMessage);
  EXPECT_EQ(TraceLines(run, "vector 9"), (std::vector<std::string>{"vector 9 program", "vector 9 bios"}));
  const std::vector<double> ends = TimesOf(run, "vector 9 bios");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_NEAR(ends[0], 4040, 60) << "the game ends on Esc";
}

TEST(Play, AtLevelZeroThePieceFallsARowEveryTenTicks) {
  std::string script = "wait 2s\npress Enter\nwait 1700ms\n";
  constexpr int kDumps = 48;
  // The dumps are named by their number alone: GCC 12 at -O2 sees a false overlap (-Wrestrict)
  // in "d" + std::to_string(i).
  for (int i = 0; i < kDumps; ++i) script += "wait 1t\ndump " + std::to_string(i) + "\n";
  script += kQuitGameAndLeave;
  const auto run = RunHeadless(script, kSeed);
  ASSERT_EQ(run.status, 0);

  std::vector<int> falls;  // the dumps in which the piece is one row lower than before
  int row = DumpOf(run, "0").TopRow();
  EXPECT_LE(row, 1) << "the piece enters at row 0";
  for (int i = 1; i < kDumps; ++i) {
    const int now = DumpOf(run, std::to_string(i)).TopRow();
    if (now != row) {
      EXPECT_EQ(now, row + 1) << "dump " << i;
      falls.push_back(i);
    }
    row = now;
  }
  ASSERT_GE(falls.size(), 4u);
  for (size_t i = 1; i < falls.size(); ++i) EXPECT_EQ(falls[i] - falls[i - 1], 10) << "fall " << i;
}

TEST(Play, AHeldDownDropsEachPieceButANewPieceWaitsForTheNextRepeat) {
  const auto run = RunHeadless(
      "wait 2s\npress Enter\nwait 2s\ndown Down\nwait 100ms\ndump a\nwait 450ms\ndump b\n"
      "up Down\n" + std::string(kQuitGameAndLeave),
      kSeed);
  ASSERT_EQ(run.status, 0);
  const Dump a = DumpOf(run, "a");
  EXPECT_EQ(a.FilledCells(0, 2), 4) << "the next piece waits at the top";
  EXPECT_EQ(a.FilledCells(3, 23), 4) << "the first piece went down at once";
  EXPECT_TRUE(a.FilledCells(23, 23) > 0) << "onto the floor";
  // The keyboard repeats the held key after 500 ms: the second piece drops, the third waits.
  const Dump b = DumpOf(run, "b");
  EXPECT_EQ(b.FilledCells(0, 2), 4);
  EXPECT_EQ(b.FilledCells(3, 23), 8);
}

TEST(Play, EscDuringAFreezeEndsTheGameOnlyWhenTheFreezeEnds) {
  // Backspace at 4.04 s, taking hold at the next tick; Esc at 4.18 s, Space at 6.22 s. The
  // piece then rests with its click (21 ms) before the game hands the keyboard back.
  const auto run = RunHeadless(
      "wait 2s\npress Enter\nwait 2s\npress Backspace\nwait 100ms\ndump frozen\npress Esc\n"
      "wait 2s\ndump still\npress Space\nwait 2s\npress Space\nwait 1s\n" + std::string(kLeaveFromTheTable),
      kSeed);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kExitMessage);
  const std::vector<double> ends = TimesOf(run, "vector 9 bios");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_GE(ends[0], 6220 + 21.2);
  EXPECT_LT(ends[0], 6250);
  EXPECT_EQ(DumpOf(run, "frozen").PlayArea(), DumpOf(run, "still").PlayArea())
      << "nothing falls during the freeze";
}

TEST(Play, TheStackGrowsUntilAPieceCannotEnterAndTheGameEnds) {
  const std::string start = "wait 1s\npress Enter\n";
  // Long after the end the title screen and the table take turns: from either, this leaves.
  const auto first = RunHeadless(start + "wait 600s\n" + kLeaveFromTheTable, kSeed);
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.output, kExitMessage);
  const std::vector<double> ends = TimesOf(first, "vector 9 bios");
  ASSERT_EQ(ends.size(), 1u);
  ASSERT_LT(ends[0], 601000) << "the game ended by itself";
  // The same run again, looked at just before the end fills the board.
  const auto run = RunHeadless(start + "at " + std::to_string(ends[0] - 1) + "ms\ndump end\nwait 15s\n" + kLeaveFromTheTable, kSeed);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(TimesOf(run, "vector 9 bios"), ends);
  const Dump end = DumpOf(run, "end");
  EXPECT_LE(end.TopRow(), 2) << "the stack reached the rows a piece enters in";
  EXPECT_EQ(end.PlayAreaPixels(16), 0) << "no row was cleared: a cleared row brings colour 16 in at the top";
  const int cells = end.FilledCells(0, 23);
  EXPECT_EQ(cells % 4, 0) << "every piece shows its four cells";
  EXPECT_GE(cells / 4, 8) << "pieces";
}

TEST(Play, ClosingTheWindowDuringAGameGivesTheKeyboardBack) {
  // The close comes while the game's opening sound plays.
  const auto run = RunHeadless("wait 1s\npress Enter\nwait 1s\nclose\n", kSeed);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kExitMessage);
  EXPECT_EQ(TraceLines(run, "vector 9"), (std::vector<std::string>{"vector 9 program", "vector 9 bios"}));
  EXPECT_EQ(TraceLines(run, "vector 8").back(), "vector 8 bios");
}

}  // namespace
