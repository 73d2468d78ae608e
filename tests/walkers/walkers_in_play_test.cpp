// SPDX-License-Identifier: GPL-3.0-or-later
// The walkers where they meet the game: the play loop and the row clearing move, bear, redraw
// and crush them as a player sees it. Most games here are played on a stage set while the
// first piece, the bar, still hangs at the top: blocks at the bottom of the well and walkers
// in the pockets between them, where they walk to and fro and stay in their cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/resources.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "play/game_state.h"
#include "play/panels.h"
#include "play/play_loop.h"
#include "playfield/board.h"
#include "tests/support/game_test.h"
#include "tests/support/memory_view.h"
#include "walkers/walker.h"

namespace {

using krablo_test::ScreenAt;
using platform::ClocksFromMs;

constexpr PieceKind kBar = 4;
constexpr uint32_t kBarFirst = 1006;  // a time of day whose game begins with the bar
constexpr uint64_t kStageMs = 100;    // the bar is still in row 0 then
constexpr std::string_view kChirpStart = "tone 1193";  // 1000 Hz, where a landing chirp begins

struct Place {
  int x, y;
  bool operator==(const Place&) const = default;
  bool operator<(const Place& o) const { return std::pair{x, y} < std::pair{o.x, o.y}; }
};
std::ostream& operator<<(std::ostream& out, const Place& p) { return out << "(" << p.x << "," << p.y << ")"; }

Place PlaceOf(const Walker& w) { return {w.X, w.Y}; }
int ColumnOf(const Walker& w) { return Walker::ColumnOf(w.X); }
int RowOf(const Walker& w) { return Walker::RowOf(w.Y); }

std::vector<const Walker*> ListedWalkers() {
  std::vector<const Walker*> walkers;
  for (const Walker* w = WalkerList; w != nullptr; w = w->next) walkers.push_back(w);
  return walkers;
}

// The walker's picture is on the screen where its record says it stands.
bool Shown(const Walker& w) {
  const Image& picture = *WalkerFrames[w.Frame];
  for (int r = 0; r < picture.Height(); ++r)
    for (int c = 0; c < picture.Width(); ++c)
      if (const uint8_t v = picture.Pixels()[r * picture.Width() + c]; v != 0 && ScreenAt(w.X + c, w.Y + r) != v)
        return false;
  return true;
}

bool InFilledCell(int x, int y) {
  return Board[(y / kCellHeight) * kBoardColumns + (x - kBoardLeft) / kCellWidth] == kFilled;
}
bool InThePiece(int x, int y) {
  return std::any_of(CurrentShape.begin(), CurrentShape.end(), [&](PieceCell cell) {
    return PieceColumn + cell.dx == (x - kBoardLeft) / kCellWidth && PieceRow + cell.dy == y / kCellHeight;
  });
}
bool OnAWalker(int x, int y) {
  const std::vector<const Walker*> walkers = ListedWalkers();
  return std::any_of(walkers.begin(), walkers.end(), [&](const Walker* w) {
    return x >= w->X && x < w->X + kBodyWidth && y >= w->Y && y < w->Y + kCellHeight;
  });
}

// Pixels of the play area that are not black, though they lie on no block, no cell of the
// piece in play and no walker's body: what a walker left behind.
std::vector<Place> StrayPixels() {
  std::vector<Place> stray;
  for (int y = 0; y < kFloorRow * kCellHeight; ++y)
    for (int x = kBoardLeft; x <= kBoardRight; ++x) {
      const uint8_t v = ScreenAt(x, y);
      if (v != 0 && v != 16 && !InFilledCell(x, y) && !InThePiece(x, y) && !OnAWalker(x, y)) stray.push_back({x, y});
    }
  return stray;
}

// The pixel rows of the population bar in the walkers' colour. It stands on row 114 and
// reaches up 101 rows more for twenty.
int PopulationShown() {
  int length = 0;
  for (int y = 13; y <= 114; ++y) length += ScreenAt(220, y) == 40;
  return length;
}
int PopulationBarFor(int walkers) {
  return walkers == 0 ? 0 : static_cast<int>(std::lround(walkers * 101.0 / 20)) + 1;
}

class WalkersInPlay : public krablo_test::GameTest {
 protected:
  // The bottom rows of the well as text, top row first and the last one row 23: '#' a block,
  // '.' free.
  static void SetRows(const std::vector<std::string>& rows) {
    const int top = kFloorRow - static_cast<int>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
      for (int c = 0; c < kBoardColumns; ++c)
        Board[(top + i) * kBoardColumns + c] = rows[i][c] == '#' ? kFilled : kFree;
  }
  // A walker born in the middle of the cell and put in its row, at the head of the list; frame
  // 0 faces right, frame 8 left.
  static Walker* PutWalker(int column, int row, uint8_t frame = 0) {
    SpawnWalker(static_cast<uint8_t>(kBoardLeft + kCellWidth * column + 2));
    WalkerList->Y = static_cast<uint8_t>(kCellHeight * row);
    WalkerList->Frame = frame;
    return WalkerList;
  }
  // The play area drawn again as the Board and the walkers now are, with the bar over them,
  // and the population bar as it stands.
  static void Redraw() {
    FillBox(kBoardLeft, 0, kBoardRight, 191, 0);
    constexpr PieceShape kOneCell{};
    for (int r = 0; r < kFloorRow; ++r)
      for (int c = 0; c < kBoardColumns; ++c)
        if (Board[r * kBoardColumns + c] == kFilled)
          DrawShape(static_cast<int8_t>(c), static_cast<int8_t>(r), kOneCell, 8, 7);
    for (const Walker* w : ListedWalkers()) PutImage(w->X, w->Y, true, *WalkerFrames[w->Frame]);
    DrawShape(PieceColumn, PieceRow, CurrentShape, CurrentKind + 1, CurrentKind + 9);
    ShowPopulation();
  }
  // Sets the stage while the bar hangs in row 0: `setup` fills in the rows and the walkers.
  void SetStage(std::function<void()> setup) {
    At(ClocksFromMs(kStageMs), [setup = std::move(setup)] {
      ASSERT_EQ(int{CurrentKind}, int{kBar});
      ASSERT_EQ(int{PieceRow}, 0);
      setup();
      Redraw();
    });
  }
  // `look` sees the game each time a sample begins to play: the sample player sets the timer
  // to the sample's rate.
  void OnSampleStart(std::function<void()> look) {
    OnTrace([look = std::move(look)](std::string_view event) {
      if (event.starts_with("timer0 ") && event != "timer0 65536") look();
    });
  }
  // Up stands the bar in column 4, Space drops it.
  void DropUprightBar(uint64_t ms) {
    Keys(ms, "Up");
    Keys(ms + 50, "Space");
  }
};

// --- rows cleared under the walkers ---

// The bar stands in column 4 from row 19 to row 22 and fills two rows: far apart, or side by
// side, when the second comes to the same place as the first. Walkers above both come down
// two rows, those between them one, those below stay, and each walker that then stands over
// a hole falls on into it. They are looked at as the row-clearing sound begins, before a
// birth or a step.
TEST_F(WalkersInPlay, WalkersAboveAClearedRowComeDownWithItAndTheOnesBelowStay) {
  struct Pocket {
    int column, row, row_after;  // a walker in its pocket, and the row it must be in after
  };
  struct Stage {
    const char* name;
    std::vector<std::string> rows;  // from row 17 or 18 down to row 23
    std::vector<Pocket> walkers;    // oldest first
    int falls;                      // how many fall on, each landing with its chirp
  };
  const Stage stages[] = {
      {"rows 19 and 22",
       {
           "......#...",  // 17
           "..#..#.#..",  // 18   a walker in column 6
           "####.#####",  // 19   full with the bar
           "##.#.#.###",  // 20   a walker in column 2; a hole in column 6
           "####.###.#",  // 21   a walker in column 8
           "####.#####",  // 22   full with the bar
           "#.######.#",  // 23   a walker in column 1; a hole in column 8
       },
       {{1, 23, 23}, {8, 21, 23}, {2, 20, 21}, {6, 18, 21}},
       2},
      {"rows 21 and 22",
       {
           "......#...",  // 18
           ".....#.#..",  // 19   a walker in column 6
           "##.#.###.#",  // 20   walkers in columns 2 and 8
           "####.#####",  // 21   full with the bar
           "####.#####",  // 22   full with the bar
           "#.######.#",  // 23   a walker in column 1; a hole in column 8
       },
       {{1, 23, 23}, {8, 20, 23}, {2, 20, 22}, {6, 19, 21}},
       1},
  };
  for (const Stage& stage : stages) {
    NewGame(kBarFirst);
    std::vector<Walker*> walkers;
    SetStage([&] {
      SetRows(stage.rows);
      for (const Pocket& p : stage.walkers) walkers.push_back(PutWalker(p.column, p.row));
      SoundOn = 1;
    });
    DropUprightBar(150);
    int chirps = 0;
    OnTrace([&](std::string_view event) { chirps += event == kChirpStart; });
    bool looked = false;
    OnSampleStart([&] {
      if (Lines == 0 || looked) return;
      looked = true;
      ASSERT_EQ(Lines, 2) << stage.name;
      EXPECT_EQ(chirps, stage.falls) << stage.name << ": landing chirps";
      std::vector<const Walker*> oldest_first = ListedWalkers();
      std::reverse(oldest_first.begin(), oldest_first.end());
      ASSERT_EQ(oldest_first, std::vector<const Walker*>(walkers.begin(), walkers.end()))
          << stage.name << ": the list keeps its walkers and their order";
      for (size_t i = 0; i < walkers.size(); ++i) {
        const Walker& w = *walkers[i];
        const std::string which = std::string(stage.name) + ": the walker from column " +
                                  std::to_string(stage.walkers[i].column) + ", row " +
                                  std::to_string(stage.walkers[i].row);
        EXPECT_EQ(RowOf(w), stage.walkers[i].row_after) << which << ", now at " << PlaceOf(w);
        EXPECT_EQ(w.Y % kCellHeight, 0) << which << " rests on a block";
        EXPECT_EQ(ColumnOf(w), stage.walkers[i].column) << which << ", now at " << PlaceOf(w);
        EXPECT_TRUE(Shown(w)) << which << " is drawn where it stands, " << PlaceOf(w);
      }
      EXPECT_EQ(StrayPixels(), std::vector<Place>{}) << stage.name << ": no picture of a walker where none stands";
    });
    Keys(2500, "Esc");
    Play();
    EXPECT_TRUE(looked) << stage.name;
  }
}

// --- births ---

// Two rows go under the walkers standing on them: each brings a walker while there are fewer
// than twenty, and the population bar shows how many there are.
TEST_F(WalkersInPlay, EachClearedRowBringsAWalkerUntilThereAreTwenty) {
  struct Case {
    int before, after;
  };
  for (const Case c : {Case{0, 2}, Case{18, 20}, Case{19, 20}, Case{20, 20}}) {
    NewGame(kBarFirst);
    SetStage([&] {
      SetRows({"####.#####", "####.#####"});
      constexpr int kAwayFromTheBar[] = {0, 1, 2, 7, 8, 9};
      for (int i = 0; i < c.before; ++i) PutWalker(kAwayFromTheBar[i % 6], 21);
    });
    DropUprightBar(150);
    int count = -1, listed = -1, bar = -1;
    At(ClocksFromMs(600), [&] {
      EXPECT_EQ(Lines, 2);
      count = WalkerCount;
      listed = static_cast<int>(ListedWalkers().size());
      bar = PopulationShown();
    });
    Keys(700, "Esc");
    Play();
    EXPECT_EQ(count, c.after) << c.before << " walkers before";
    EXPECT_EQ(listed, c.after) << c.before << " walkers before";
    EXPECT_EQ(bar, PopulationBarFor(c.after)) << c.before << " walkers before";
  }
}

// --- walking ---

// On each row a walker can stand on, a walker walks between a wall and a block three columns
// away: it turns at the wall and at the block and nowhere else, stays on its row, leaves no
// picture behind, and the well's edges stay as they were drawn. Each side has a game of its
// own, so that the other side's blocks lie nowhere near the one looked at.
TEST_F(WalkersInPlay, WalkersTurnAtTheWallsAndAtBlocksBesideThemOnEveryRow) {
  struct Side {
    const char* name;
    int column, block;       // the walker's column, the block in its row
    std::vector<int> floor;  // the blocks it walks on, in the row below
    uint8_t frame;
    int fewest_x, most_x;
  };
  const Side sides[] = {{"right", 8, 7, {8, 9}, 0, 187, 200}, {"left", 1, 2, {0, 1}, 8, 115, 128}};
  for (const Side& side : sides) {
    for (int row = 0; row < kFloorRow; ++row) {
      NewGame(kBarFirst);
      Walker* walker = nullptr;
      SetStage([&] {
        SetRows(std::vector<std::string>(kFloorRow - row, ".........."));
        Board[row * kBoardColumns + side.block] = kFilled;
        if (row + 1 < kFloorRow)
          for (int c : side.floor) Board[(row + 1) * kBoardColumns + c] = kFilled;
        walker = PutWalker(side.column, row, side.frame);
      });
      std::set<int> xs, ys;
      std::vector<Place> stray;
      bool edges_kept = true;
      for (uint64_t ms = kStageMs + 10; ms < 4500; ms += 55) {
        At(ClocksFromMs(ms), [&] {
          xs.insert(walker->X);
          ys.insert(walker->Y);
          if (stray.empty()) stray = StrayPixels();
          for (int y = 0; y <= 192; ++y) edges_kept &= ScreenAt(114, y) == 8 && ScreenAt(205, y) == 15;
          for (int x = 115; x <= 204; ++x) edges_kept &= ScreenAt(x, 192) == 15;
        });
      }
      Keys(4500, "Esc");
      Play();
      const std::string where = std::string(side.name) + " side, row " + std::to_string(row);
      EXPECT_EQ(*xs.begin(), side.fewest_x) << where << ": turns at the wall or the block";
      EXPECT_EQ(*xs.rbegin(), side.most_x) << where << ": turns at the wall or the block";
      EXPECT_EQ(ys, std::set<int>{8 * row}) << where << ": stays on its row";
      EXPECT_EQ(stray, std::vector<Place>{}) << where << ": every step erases the picture before it";
      EXPECT_TRUE(edges_kept) << where;
    }
  }
}

// --- crushes ---

// The bar dropped onto the floor lands on the first and the third walker of the list; the
// second, born between them and standing clear, lives on and walks on alone.
TEST_F(WalkersInPlay, ASweepThatCrushesTheFirstAndTheThirdWalkerLeavesTheSecondWalking) {
  NewGame(kBarFirst);
  Walker* survivor = nullptr;
  SetStage([&] {
    PutWalker(6, 23);             // third in the list: under the bar's right end
    survivor = PutWalker(8, 23);  // second
    PutWalker(3, 23);             // first: under the bar's left end
  });
  Keys(150, "Space");
  std::vector<int> xs;
  for (uint64_t ms : {300, 1000, 1700}) {
    At(ClocksFromMs(ms), [&] {
      ASSERT_EQ(CrushedCount, 2) << "the bar crushed two";
      ASSERT_EQ(ListedWalkers(), std::vector<const Walker*>{survivor}) << "only the second is left";
      EXPECT_EQ(WalkerCount, 1);
      EXPECT_EQ(PopulationShown(), PopulationBarFor(1));
      EXPECT_TRUE(Shown(*survivor)) << PlaceOf(*survivor);
      EXPECT_EQ(StrayPixels(), std::vector<Place>{});
      xs.push_back(survivor->X);
    });
  }
  Keys(1800, "Esc");
  Play();
  ASSERT_EQ(xs.size(), 3u);
  EXPECT_TRUE(xs[0] != xs[1] && xs[1] != xs[2]) << "it walks on: X " << xs[0] << ", " << xs[1] << ", " << xs[2];
}

// The splash of a walker crushed in play, centred on its body but never above the screen:
// which of the three pictures it is, where it stands, and whether the screen shows it there.
struct Splash {
  int picture = -1, x = 0, y = 0;
};
Splash SplashShownOver(const Walker& w) {
  Splash shown;
  for (int i = 0; i < 3; ++i) {
    const Image& picture = *SplatPictures[i];
    const int x = w.X + 2 - picture.Width() / 2, y = std::max(0, w.Y + 4 - picture.Height() / 2);
    bool all = true;
    for (int r = 0; r < picture.Height() && all; ++r)
      for (int c = 0; c < picture.Width() && all; ++c)
        if (const uint8_t v = picture.Pixels()[r * picture.Width() + c]; v != 0) all = ScreenAt(x + c, y + r) == v;
    if (all) {
      EXPECT_EQ(shown.picture, -1) << "one splash at a time";
      shown = {i, x, y};
    }
  }
  return shown;
}

// A walker on the floor under the dropped bar, and one in row 0 under the bar that cannot
// leave row 0: each splash shows for as long as its sound plays, and what lay under it is
// back afterwards, the well's bottom edge too. The numbers drawn before the crush are shifted
// game by game, so that each case meets all three pictures.
TEST_F(WalkersInPlay, TheSplashOfAWalkerCrushedInPlayIsCentredOnItsBodyAndTakenOffAgain) {
  struct Case {
    const char* name;
    int row;    // the walker's, in column 3 under the bar's left end
    bool drop;  // the bar is dropped; else it rests in row 0 on blocks under it
  };
  for (const Case c : {Case{"on the floor", 23, true}, Case{"in row 0", 0, false}}) {
    std::set<int> pictures;
    for (int shift = 0; shift < 12; ++shift) {
      NewGame(kBarFirst);
      Walker* walker = nullptr;
      SetStage([&] {
        if (!c.drop)
          for (int col = 3; col <= 6; ++col) Board[1 * kBoardColumns + col] = kFilled;
        walker = PutWalker(3, c.row);
        for (int i = 0; i < shift; ++i) Random(3);
        SoundOn = 1;
      });
      if (c.drop) Keys(150, "Space");
      std::vector<uint8_t> before;
      Splash splash;
      bool crushed = false;  // and destroyed soon after
      OnSampleStart([&] {
        if (walker == nullptr || crushed) return;
        if (!walker->IsCrushed()) {  // the click of the landing, before the lock
          before.assign(krablo_test::Screen(), krablo_test::Screen() + 64000);
          return;
        }
        crushed = true;
        splash = SplashShownOver(*walker);
      });
      std::vector<Place> stray;
      bool restored = false;
      At(ClocksFromMs(2500), [&] {
        ASSERT_EQ(CrushedCount, 1);
        stray = StrayPixels();
        if (splash.picture < 0 || before.empty()) return;
        const Image& picture = *SplatPictures[splash.picture];
        restored = true;
        for (int y = splash.y; y < splash.y + picture.Height(); ++y)
          for (int x = splash.x; x < splash.x + picture.Width(); ++x)
            if (y >= kFloorRow * kCellHeight) restored &= ScreenAt(x, y) == before[y * 320 + x];
      });
      Keys(2600, "Esc");
      Play();
      const std::string where = std::string(c.name) + ", shift " + std::to_string(shift);
      ASSERT_NE(splash.picture, -1) << where << ": a splash centred on the walker";
      pictures.insert(splash.picture);
      EXPECT_EQ(stray, std::vector<Place>{}) << where << ": the splash is gone from the well";
      EXPECT_TRUE(restored) << where << ": the edge under the well is back";
    }
    EXPECT_EQ(pictures, (std::set<int>{0, 1, 2})) << c.name;
  }
}

// --- the walkers a game starts with ---

class StartWalkers : public krablo_test::GameTest {};

// Over many times of day: a game with garbage starts with 1 to StartHeight walkers, twenty at
// most, and both ends of that range come up; without garbage it starts with none. The
// population bar shows them. The game is ended by Esc before any piece can lock on a walker.
TEST_F(StartWalkers, AGameWithGarbageStartsWithOneToStartHeightWalkersButNeverMoreThanTwenty) {
  struct Case {
    uint8_t height;
    int fewest, most;
  };
  for (const Case c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{4, 1, 4}, Case{23, 1, 20}}) {
    std::set<int> counts, counts_shown_wrong;
    for (uint32_t time_of_day = 0; time_of_day < 200; ++time_of_day) {
      NewGame(time_of_day);
      StartHeight = c.height;
      int count = -1;
      AtGameEnd([&] {
        count = WalkerCount;
        if (PopulationShown() != PopulationBarFor(count)) counts_shown_wrong.insert(count);
      });
      Keys(300, "Esc");
      Play();
      counts.insert(count);
    }
    EXPECT_EQ(*counts.begin(), c.fewest) << "start height " << int{c.height};
    EXPECT_EQ(*counts.rbegin(), c.most) << "start height " << int{c.height};
    EXPECT_EQ(counts_shown_wrong, std::set<int>{}) << "start height " << int{c.height} << ": the population bar";
  }
}

// Games whose first piece cannot enter the garbage end before any walker takes a step, so
// they show where each walker was born: anywhere from X = 115 to 200, standing on the garbage.
TEST_F(StartWalkers, WalkersAreBornAnywhereFromTheLeftWallToTheRightWall) {
  std::set<int> births;
  for (uint32_t time_of_day = 0; time_of_day < 300; ++time_of_day) {
    NewGame(time_of_day);
    StartHeight = 23;
    AtGameEnd([&] {
      if (GravityCount != 0) return;  // a piece came into play, and the walkers walked
      for (const Walker* w : ListedWalkers()) {
        births.insert(w->X);
        const bool stands = Board[(RowOf(*w) + 1) * kBoardColumns + ColumnOf(*w)] == kFilled ||
                            Board[(RowOf(*w) + 1) * kBoardColumns + Walker::ColumnOf(w->X + 4)] == kFilled;
        EXPECT_TRUE(stands && w->Y % kCellHeight == 0) << "a walker at " << PlaceOf(*w) << " stands on a block";
      }
    });
    Keys(300, "Esc");
    Play();
  }
  ASSERT_GE(births.size(), 40u) << "births at many places";
  EXPECT_EQ(*births.begin(), 115);
  EXPECT_EQ(*births.rbegin(), 200);
}

}  // namespace
