// SPDX-License-Identifier: GPL-3.0-or-later
#include "walkers/walker.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sound/delay.h"
#include "sound/sample_player.h"
#include "tests/walkers/walker_fixture.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;
using Pixels = std::set<std::tuple<int, int, uint8_t>>;

// The sixteen falling tones of a landing, the speaker switched on before the first.
std::vector<std::string> Chirp(bool ends_with_speaker_off) {
  std::vector<std::string> lines = {"speaker on"};
  for (int i = 0; i < 16; ++i) lines.push_back("tone " + std::to_string(1193181 / (1000 - 10 * i)));
  if (ends_with_speaker_off) lines.emplace_back("speaker off");
  return lines;
}

// What the screen shows besides black: 0, and 16 where a walker was erased (and in its eye).
Pixels Shown() {
  Pixels pixels;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t v = krablo_test::Screen()[y * 320 + x];
      if (v != 0 && v != 16) pixels.insert({x, y, v});
    }
  return pixels;
}

// A walker's picture as Shown() sees it.
Pixels PictureAt(int x, int y, uint8_t frame) {
  const Image& img = *WalkerFrames[frame];
  Pixels pixels;
  for (int r = 0; r < img.Height(); ++r)
    for (int c = 0; c < img.Width(); ++c)
      if (const uint8_t v = img.Pixels()[r * img.Width() + c]; v != 0 && v != 16) pixels.insert({x + c, y + r, v});
  return pixels;
}

class Walkers : public krablo_test::WalkerTest {};

TEST_F(Walkers, AStepWalksOnePixelOrTurnsAndFallsIntoEveryHole) {
  struct Case {
    const char* what;
    Cells filled;
    uint8_t x, y, frame;
    uint8_t to_x, to_y, to_frame;
    bool chirps;
  };
  const Case cases[] = {
      {"right at the right side turns", {}, 200, 184, 3, 200, 184, 12, false},
      {"left at the left side turns", {}, 115, 184, 9, 115, 184, 2, false},
      {"right, a block beside it in its row", {{1, 23}}, 119, 184, 0, 119, 184, 9, false},
      {"right, the cell beside it free", {}, 119, 184, 0, 120, 184, 1, false},
      {"right, the phase runs from 7 back to 0", {}, 150, 184, 7, 151, 184, 0, false},
      {"left, a block beside it in its row", {{0, 23}}, 124, 184, 15, 124, 184, 0, false},
      {"left, the cell beside it free", {}, 124, 184, 15, 123, 184, 8, false},
      {"right over a hole under one edge walks on", {{0, 23}, {2, 23}}, 119, 176, 2, 120, 176, 3, false},
      {"left over a hole under one edge walks on", {{0, 23}, {2, 23}}, 130, 176, 10, 129, 176, 11, false},
      {"right into a one-cell hole falls in", {{0, 23}, {2, 23}}, 123, 176, 4, 124, 184, 5, true},
      {"left into a one-cell hole falls in", {{0, 23}, {2, 23}}, 129, 176, 12, 128, 184, 13, true},
  };
  for (const Case& c : cases) {
    EmptyBoard();
    for (const auto& [column, row] : c.filled) Fill(column, row);
    Walker& w = Placed(c.x, c.y, c.frame);
    PutImage(w.X, w.Y, true, *WalkerFrames[w.Frame]);

    w.Step();
    EXPECT_EQ(int{w.X}, c.to_x) << c.what;
    EXPECT_EQ(int{w.Y}, c.to_y) << c.what;
    EXPECT_EQ(int{w.Frame}, c.to_frame) << c.what;
    EXPECT_EQ(Shown(), PictureAt(c.to_x, c.to_y, c.to_frame)) << c.what << ": the walker alone, where it is now";
    EXPECT_EQ(speaker, c.chirps ? Chirp(true) : std::vector<std::string>{}) << c.what;
  }
}

TEST_F(Walkers, AFallEndsWithTheFeetOnABlockAndChirpsOnlyWhenAskedAndItMoved) {
  struct Case {
    const char* what;
    Cells filled;
    uint8_t x, y;
    bool with_sound;
    uint8_t to_y;
    bool chirps;
  };
  const Case cases[] = {
      {"onto the floor", {}, 150, 0, true, 184, true},
      {"onto a block under the left edge", {{3, 12}}, 150, 0, true, 88, true},
      {"onto a block under the right edge", {{4, 12}}, 150, 0, true, 88, true},
      {"without sound", {}, 150, 40, false, 184, false},
      {"already standing", {{4, 12}}, 150, 88, true, 88, false},
  };
  for (const Case& c : cases) {
    EmptyBoard();
    for (const auto& [column, row] : c.filled) Fill(column, row);
    Walker& w = Placed(c.x, c.y, 6);
    w.Fall(c.with_sound);
    EXPECT_EQ(int{w.Y}, c.to_y) << c.what;
    EXPECT_EQ(speaker, c.chirps ? Chirp(true) : std::vector<std::string>{}) << c.what;
    EXPECT_EQ(Shown(), c.to_y != c.y ? PictureAt(c.x, c.to_y, 6) : Pixels{}) << c.what << ": drawn on the way only";
  }
}

TEST_F(Walkers, AChirpDuringASampleLeavesTheSpeakerToIt) {
  Walker& w = Placed(150, 100, 1);
  Playing = 1;
  w.Fall(true);
  Playing = 0;
  EXPECT_EQ(speaker, Chirp(false));
}

TEST_F(Walkers, ABornWalkerFallsSilentlyWithARandomFrameAndIsCounted) {
  Fill(2, 20);
  SeedRandom(1234);
  const uint16_t phase = Random(8), direction = Random(2);
  SeedRandom(1234);
  SpawnWalker(134);  // both edges over column 2
  SpawnWalker(190);
  ASSERT_NE(WalkerList, nullptr);
  const Walker& older = *WalkerList->next;
  EXPECT_EQ(int{older.Frame}, phase + 8 * direction) << "the phase is drawn first";
  EXPECT_EQ(int{older.Y}, 152) << "on the block";
  EXPECT_EQ(int{WalkerList->Y}, 184) << "the newer one, first in the list, on the floor";
  EXPECT_EQ(WalkerList->next->next, nullptr);
  EXPECT_EQ(WalkerCount, 2);
  EXPECT_EQ(speaker, std::vector<std::string>{}) << "a birth makes no sound";
}

TEST_F(Walkers, AFullHeightFallTakesAboutAFifthOfASecond) {
  CalibrateDelay();
  const platform::Clocks start = machine.now();
  SpawnWalker(150);
  const double ms = platform::MsFromClocks(machine.now() - start);
  EXPECT_EQ(int{WalkerList->Y}, 184);
  EXPECT_GE(ms, 184) << "a millisecond for each of the 184 rows";
  EXPECT_LE(ms, 230);
  RecordProperty("fall_ms", std::to_string(ms));
}

TEST_F(Walkers, TheStepsGoThroughTheListNewestFirst) {
  SpawnWalker(134);
  SpawnWalker(130);
  WalkerList->Frame = 0;        // the newer one walks right, to 131
  WalkerList->next->Frame = 8;  // the older one left, to 133, over it
  std::fill_n(krablo_test::Screen(), 64000, 0);
  StepAllWalkers();
  const Pixels stepped = Shown();
  std::fill_n(krablo_test::Screen(), 64000, 0);
  PutSilhouette(130, 184, 16, *WalkerFrames[0]);
  PutImage(131, 184, true, *WalkerFrames[1]);
  PutSilhouette(134, 184, 16, *WalkerFrames[8]);
  PutImage(133, 184, true, *WalkerFrames[9]);
  EXPECT_EQ(stepped, Shown()) << "the older one was erased and drawn last";
}

TEST_F(Walkers, DroppingWithAClearedRowMovesOnlyTheWalkersAboveIt) {
  struct Case {
    const char* what;
    uint8_t y;
    Cells filled;
    uint8_t to_y;
    bool chirps;
  };
  const Case cases[] = {
      {"above, onto a block straight under", 144, {{3, 20}}, 152, false},
      {"above, then on over a hole", 144, {{3, 23}}, 176, true},
      {"in the row below the cleared one", 168, {{3, 22}}, 168, false},
      {"in the cleared row's place", 160, {{3, 21}}, 160, false},
  };
  for (const Case& c : cases) {
    EmptyBoard();
    for (const auto& [column, row] : c.filled) Fill(column, row);
    Walker& w = Placed(146, c.y, 2);
    Forget(&w);
    w.next = WalkerList;
    WalkerList = &w;
    DropWalkersAbove(20);
    EXPECT_EQ(int{w.Y}, c.to_y) << c.what;
    EXPECT_EQ(speaker, c.chirps ? Chirp(true) : std::vector<std::string>{}) << c.what;
    WalkerList = w.next;
    delete &w;
  }
}

TEST_F(Walkers, ScreenPixelsMapToTheirCells) {
  struct Case {
    uint8_t px;
    int column;
  };
  for (const Case c : {Case{115, 0}, Case{123, 0}, Case{124, 1}, Case{196, 9}, Case{204, 9}})
    EXPECT_EQ(int{Walker::ColumnOf(c.px)}, c.column) << int{c.px};
  for (const Case c : {Case{0, 0}, Case{7, 0}, Case{8, 1}, Case{184, 23}, Case{192, 24}})
    EXPECT_EQ(int{Walker::RowOf(c.px)}, c.column) << int{c.px};
}

}  // namespace
