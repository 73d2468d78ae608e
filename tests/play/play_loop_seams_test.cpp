// SPDX-License-Identifier: GPL-3.0-or-later
// Where the play loop hands over to the scoring, the walkers, the panels and the sounds: one
// piece at a time is brought to rest on a Board prepared for it, and what the player hears and
// sees after that rest is checked against the rules of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/resources.h"
#include "common/game_options.h"
#include "common/panel_icon.h"
#include "play/game_state.h"
#include "play/keyboard_handler.h"
#include "play/panels.h"
#include "play/play_loop.h"
#include "platform/keys.h"
#include "playfield/board.h"
#include "scores/game_over.h"
#include "scores/score_file.h"
#include "sound/sample_player.h"
#include "tests/play/play_loop_fixture.h"
#include "tests/support/memory_view.h"
#include "tests/support/named_samples.h"
#include "walkers/walker.h"

namespace {

using krablo_test::kBar;
using krablo_test::kBarFirst;
using krablo_test::PieceCells;
using krablo_test::Screen;
using krablo_test::Turned;
using platform::Clocks;
using platform::ClocksFromMs;
using platform::MsFromClocks;

constexpr uint8_t kWalksRight = 0, kWalksLeft = 8;  // frames of phase 0
// The beat of an animated sample: two halves of 22050 / 18 = 1225 periods of 54 timer clocks.
constexpr double kBeatCycleMs = 2 * 1225 * 54 * 1000.0 / platform::kPitHz;

// The sounds of a game by what a player calls them; the three splats sound alike.
const krablo_test::NamedSample kCatalogue[] = {
    {"game start", GameStartSample}, {"start-up", StartUpSample}, {"click", ClickSample},
    {"row clear", RowClearSample},   {"splat", SplatSample1},     {"splat", SplatSample2},
    {"splat", SplatSample3},
};

// --- laying out a Board for the first piece ---

// A cell filled and drawn as garbage is.
void Fill(int column, int row) {
  static constexpr PieceShape kOneCell{};
  Board[row * kBoardColumns + column] = kFilled;
  DrawShape(static_cast<int8_t>(column), static_cast<int8_t>(row), kOneCell, 8, 7);
}
// A row filled but for `free_columns`.
void FillRow(int row, std::initializer_list<int> free_columns) {
  for (int c = 0; c < kBoardColumns; ++c)
    if (std::find(free_columns.begin(), free_columns.end(), c) == free_columns.end()) Fill(c, row);
}
// A walker dropped in at `x`, walking the way `frame` says.
void Born(uint8_t x, uint8_t frame) {
  SpawnWalker(x);
  WalkerList->Frame = frame;
}

// Games whose first piece comes down on a Board and walkers a test has laid out, with sound:
// every sample played is kept with its span, and the panel icon and the walkers are looked at
// every two milliseconds, so that the steps each sample brought can be counted.
class PlayLoopSeams : public krablo_test::PlayLoop {
 protected:
  struct Heard {
    std::string name;
    double from_ms = 0, to_ms = 0;
    int icon_steps = 0, walker_steps = 0;
  };
  struct Look {
    double ms;
    uint8_t icon;
    std::vector<uint8_t> frames;  // every walker's, newest first
  };

  void SetUp() override {
    PlayLoop::SetUp();
    machine.SetTrace([this](std::string_view line) { Traced(line); });
    LookAgain();
  }

  // The game is heard; `set_up` runs once its start sample has ended, with the first piece at
  // the top and not yet fallen, from where the times of At and Keys then count.
  void Prepare(std::function<void()> set_up) {
    SoundOn = 1;
    set_up_ = std::move(set_up);
    heard_.clear();
    rests_ = esc_after_rests_ = 0;
    game_on_ = true;
  }
  // Esc is pressed as the click of the `rests`-th piece to rest ends: that rest is played out
  // whole, and the next piece ends the game without being locked.
  void EscAfterRests(int rests) { esc_after_rests_ = rests; }

  // The samples heard, each with what stepped while it played.
  std::vector<std::string> HeardInOrder() const {
    std::vector<std::string> names;
    for (const Heard& h : heard_) {
      std::string name = h.name;
      if (h.icon_steps > 0) name += ", icon steps";
      if (h.walker_steps > 0) name += ", walkers step";
      names.push_back(name);
    }
    return names;
  }

  std::vector<Heard> heard_;
  std::vector<Look> looks_;
  int walkers_at_end_ = -1;

 private:
  static constexpr Clocks kLookEvery = ClocksFromMs(2);

  void LookAgain() {
    Look look{MsFromClocks(machine.now()), IconPhase, {}};
    for (const Walker* w = WalkerList; w != nullptr; w = w->next) look.frames.push_back(w->Frame);
    looks_.push_back(std::move(look));
    machine.scheduler().At(machine.now() + kLookEvery, [this](Clocks) { LookAgain(); });
  }

  // A sample starts when timer 0 leaves the tick's rate and ends when it comes back to it.
  void Traced(std::string_view line) {
    if (line.ends_with("vector 9 bios") && game_on_) {
      KeepTheGameAsItEnds();
      walkers_at_end_ = WalkerCount;
      game_on_ = false;  // what the game's end plays is not heard here
    }
    if (!game_on_) return;
    const size_t blank = line.find(' ');
    const std::string_view event = line.substr(blank + 1);
    if (!event.starts_with("timer0 ")) return;
    const double ms = std::stod(std::string(line.substr(0, blank)));
    if (event != "timer0 65536") {
      heard_.push_back({"", ms});
    } else if (!heard_.empty() && heard_.back().name.empty()) {
      SampleEnded(heard_.back(), ms);
    }
  }

  void SampleEnded(Heard& h, double ms) {
    h.to_ms = ms;
    h.name = krablo_test::SampleThatPlaysFor(ms - h.from_ms, kCatalogue);
    CountSteps(h);
    if (heard_.size() == 1 && set_up_) {
      machine.AtNextWait([this] {
        start_ = machine.now();
        set_up_();
        ShowPopulation();
      });
    }
    if (h.name == "click" && ++rests_ == esc_after_rests_) {
      const platform::Key esc = *platform::KeyFromName("Esc");
      machine.scheduler().At(machine.now() + ClocksFromMs(1),
                             [this, esc](Clocks) { machine.keyboard().Press(esc, machine.now()); });
      machine.scheduler().At(machine.now() + ClocksFromMs(11),
                             [this, esc](Clocks) { machine.keyboard().Release(esc, machine.now()); });
    }
  }

  // A step always changes the icon's frame, and each walker's; the walkers step first, and
  // twenty of them may take longer than between two looks.
  void CountSteps(Heard& h) const {
    for (size_t i = 1; i < looks_.size(); ++i) {
      const Look &before = looks_[i - 1], &after = looks_[i];
      if (before.ms < h.from_ms || after.ms > h.to_ms) continue;
      if (after.icon != before.icon) ++h.icon_steps;
      if (!after.frames.empty() && after.frames.front() != before.frames.front()) ++h.walker_steps;
    }
  }

  std::function<void()> set_up_;
  int esc_after_rests_ = 0, rests_ = 0;
  bool game_on_ = false;
};

// --- boards that the first piece, the bar lying flat in columns 3..6, comes down on ---

// Rows 6..23 filled but for column 1; three walkers in row 5 under the bar's columns, two
// more at the right-hand edge out of its way.
constexpr int kOnTheStack = 5;
void ThreeWalkersUnderTheBarTwoBeside() {
  for (int row = kOnTheStack + 1; row < kFloorRow; ++row) FillRow(row, {1});
  for (uint8_t x : {148, 152, 156, 190, 198}) Born(x, kWalksRight);
}

// The bottom row filled but for the bar's columns, and a walker boxed in at its right end.
void ARowForTheBarAndAWalker() {
  FillRow(23, {3, 4, 5, 6});
  Fill(7, 22);
  Born(190, kWalksRight);
}

// The bar turned upright comes down a shaft in column 4 into the bottom `rows` rows, full but
// for it, with `walkers` walkers on them, kept from the shaft by a wall on each side.
constexpr int kShaft = 4;
void RowsAndWalkersBesideAShaft(int rows, int walkers) {
  const int top = kFloorRow - rows;
  for (int row = top; row < kFloorRow; ++row) FillRow(row, {kShaft});
  Fill(kShaft - 1, top - 1);
  Fill(kShaft + 1, top - 1);
  TurnPiece = 1;  // as Up would: the bar stands upright over the shaft
  for (int i = 0; i < walkers; ++i) {
    const auto x = static_cast<uint8_t>(i % 2 == 0 ? 115 + (3 * i) % 23 : 169 + (3 * i) % 32);
    Born(x, i % 4 < 2 ? kWalksRight : kWalksLeft);
  }
}
// The upright bar's anchor row when it rests at the bottom of the shaft.
int ShaftRestRow() {
  const PieceShape upright = Turned(PieceTable[kBar], 1);
  int lowest = 0;
  for (const PieceCell& cell : upright) lowest = std::max(lowest, int{cell.dy});
  return kFloorRow - 1 - lowest;
}

// --- the sounds of each event, and what steps while they play ---

TEST_F(PlayLoopSeams, EachEventPlaysItsSamplesInOrderAndStepsWhatItShould) {
  struct Case {
    const char* event;
    uint8_t level;
    uint8_t crush_mode;
    std::function<void()> set_up;
    std::vector<std::string> heard;  // after the game's start sample and before the last click
  };
  const std::string kClick = "click", kSplat = "splat, icon steps", kRowClear = "row clear, icon steps, walkers step";
  const Case cases[] = {
      {"a crush", 9, 1, ThreeWalkersUnderTheBarTwoBeside, {kClick, kSplat}},
      {"a row cleared", 9, 1, ARowForTheBarAndAWalker, {kClick, kRowClear}},
      {"a crush and a row cleared", 9, 1,
       [] {
         ARowForTheBarAndAWalker();
         Born(160, kWalksRight);  // drops into the gap under the bar
       },
       {kClick, kSplat, kRowClear}},
      {"a row cleared that raises the Level", 0, 1,
       [] {
         ARowForTheBarAndAWalker();
         Lines = 11;
       },
       {kClick, kRowClear, "start-up, icon steps, walkers step"}},
      {"four rows with twenty walkers, CrushMode Off", 0, 0, [] { RowsAndWalkersBesideAShaft(4, 20); },
       {kClick, kRowClear, "game start, icon steps, walkers step"}},
      {"four rows with twenty walkers, CrushMode On", 0, 1, [] { RowsAndWalkersBesideAShaft(4, 20); },
       {kClick, kRowClear}},
      {"two rows with twenty walkers, CrushMode Off", 0, 0, [] { RowsAndWalkersBesideAShaft(2, 20); },
       {kClick, kRowClear}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    NewGame(kBarFirst);
    StartLevel = c.level;
    CrushMode = c.crush_mode;
    Prepare(c.set_up);
    EscAfterRests(1);
    Play();
    std::vector<std::string> heard = HeardInOrder();
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard.front(), "game start, icon steps") << "the game begins, before any walker is born";
    EXPECT_EQ(heard.back(), kClick) << "the piece that Esc ended";
    heard = {heard.begin() + 1, heard.end() - 1};
    EXPECT_EQ(heard, c.heard);
    // The animation keeps the beat, a step a cycle; the walkers step with the icon or not at all.
    for (const Heard& h : heard_) {
      if (h.icon_steps == 0) continue;
      EXPECT_NEAR(h.icon_steps, (h.to_ms - h.from_ms) / kBeatCycleMs, 1.0) << h.name;
      if (h.walker_steps > 0) {
        EXPECT_EQ(h.walker_steps, h.icon_steps) << h.name;
      }
    }
  }
}

// --- the score of a rest ---

// Level 9: the bar comes to rest on the stack at row 5 and crushes three of the five walkers.
TEST_F(PlayLoopSeams, ACrushIsScoredByCrushModeAndThenTheLandingBonusForTheWalkersLeft) {
  struct Case {
    uint8_t crush_mode;
    int32_t crush_score;
  };
  for (const Case c : {Case{1, 8000}, Case{0, -8000}}) {
    SCOPED_TRACE(c.crush_mode ? "CrushMode On" : "CrushMode Off");
    NewGame(kBarFirst);
    StartLevel = 9;
    CrushMode = c.crush_mode;
    Prepare(ThreeWalkersUnderTheBarTwoBeside);
    EscAfterRests(1);
    Play();
    ASSERT_EQ(walkers_at_end_, 2);
    const int32_t start = 9 * 5000, landing = (2 + 1) * (9 + 1) * kOnTheStack;
    EXPECT_EQ(Score, start + c.crush_score + landing) << "the landing bonus counts the two walkers left, not the five";
  }
}

// Rows cleared while the population is full are scored from n = the rows down to 1; births
// come first, so only the last rows of a clear that fills the population are scored.
TEST_F(PlayLoopSeams, RowsClearedWithTwentyWalkersAreScoredCountingDown) {
  struct Case {
    int rows, walkers;
    uint8_t crush_mode;
    int32_t full_population_score;
  };
  const Case cases[] = {
      {4, 20, 0, 88000 + 44000 + 22000 + 11000 + 100000},
      {4, 20, 1, -1500 * (4 + 3 + 2 + 1)},
      {2, 20, 0, 22000 + 11000},  // the bonus is for four rows only
      {4, 18, 0, 22000 + 11000},  // n = 4 and 3 bring walkers
      {2, 19, 1, -1500 * 1},      // n = 2 brings one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.walkers) + " walkers, CrushMode " +
                 (c.crush_mode ? "On" : "Off"));
    NewGame(kBarFirst);
    CrushMode = c.crush_mode;
    Prepare([&c] { RowsAndWalkersBesideAShaft(c.rows, c.walkers); });
    EscAfterRests(1);
    Play();
    ASSERT_EQ(Lines, c.rows);
    EXPECT_EQ(walkers_at_end_, 20);
    const int32_t landing = (c.walkers + 1) * ShaftRestRow(), row_score = 1000 << (c.rows - 1);
    EXPECT_EQ(Score, landing + row_score + c.full_population_score);
  }
}

// --- what the panels show ---

// The filled part of the population bar, in pixels from the bottom.
int PopulationShown(const std::vector<uint8_t>& screen) {
  int filled = 0;
  for (int y = 114; y >= 13 && screen[y * 320 + 221] == 40; --y) ++filled;
  return filled - 1;  // the bar's box reaches one row past its length
}

// The box shows on `screen` what it shows on the live screen now.
bool SameBox(const std::vector<uint8_t>& screen, int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (screen[y * 320 + x] != Screen()[y * 320 + x]) return false;
  return true;
}

// The counter is raised by the walkers the sweep crushed, however many die together.
TEST_F(PlayLoopSeams, OneLockThatCrushesThreeCountsThreeAndShowsThemGone) {
  NewGame(kBarFirst);
  StartLevel = 9;
  Prepare(ThreeWalkersUnderTheBarTwoBeside);
  EscAfterRests(1);
  Play();
  EXPECT_EQ(CrushedCount, 3);
  EXPECT_EQ(PopulationShown(screen_at_end_), std::lround(2 * 101 / 20.0)) << "two walkers left";
  ShowCrushed(3);
  EXPECT_TRUE(SameBox(screen_at_end_, 260, 154, 293, 166)) << "the crushed counter shows 3";
}

// --- levels ---

TEST_F(PlayLoopSeams, ALevelUpRaisesTheLevelByOneShowsItsNameAndPlaysTheStartUpSample) {
  struct Case {
    uint8_t level;
    uint16_t lines_before;  // one more comes with the bar
    uint8_t level_after;
  };
  const Case cases[] = {
      {0, 11, 1},
      {0, 30, 1},  // one level a rest, however far the lines have gone
      {5, 65, 5},  // 66 lines do not pass 66
      {8, 99, 9},
      {9, 120, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Level " + std::to_string(c.level) + ", " + std::to_string(c.lines_before) + " lines");
    NewGame(kBarFirst);
    StartLevel = c.level;
    Prepare([&c] {
      ARowForTheBarAndAWalker();
      Lines = c.lines_before;
    });
    EscAfterRests(1);
    Play();
    ASSERT_EQ(Lines, c.lines_before + 1);
    EXPECT_EQ(int{Level}, int{c.level_after});
    const std::vector<std::string> heard = HeardInOrder();
    const bool jingle = std::find(heard.begin(), heard.end(), "start-up, icon steps, walkers step") != heard.end();
    EXPECT_EQ(jingle, c.level_after != c.level);
    ShowLevelName();
    EXPECT_TRUE(SameBox(screen_at_end_, 44, 23, 107, 31)) << "the score box names Level " << int{Level};
  }
}

// --- what the table gets ---

// The table gets each game's own numbers: the level it reached, its lines, the walkers it
// crushed and the keys pressed in it alone, however the game before it went.
TEST_F(PlayLoopSeams, TheTableGetsTheNumbersOfTheGameThatEndedAndOfNoOther) {
  NewGame(kBarFirst);
  StartLevel = 0;
  Prepare([this] {
    ARowForTheBarAndAWalker();
    Lines = 11;
    Keys(20, "Left");
    Keys(60, "Right");  // back over the gap it fills
  });
  EscAfterRests(1);
  Play();
  ASSERT_LT(HighlightRow, kTableRows);
  const ScoreEntry levelled = HighScores[HighlightRow];
  EXPECT_EQ(int{levelled.Level}, 1) << "the level reached, not the start level";
  EXPECT_EQ(levelled.Lines, 12);
  EXPECT_EQ(levelled.CrushedCount, 0);
  EXPECT_EQ(levelled.KeyPresses, 2u);

  NewGame(kBarFirst);
  StartLevel = 9;
  Prepare(ThreeWalkersUnderTheBarTwoBeside);
  EscAfterRests(1);
  Play();
  ASSERT_LT(HighlightRow, kTableRows);
  const ScoreEntry crushing = HighScores[HighlightRow];
  EXPECT_EQ(int{crushing.Level}, 9);
  EXPECT_EQ(crushing.Lines, 0);
  EXPECT_EQ(crushing.CrushedCount, 3);
  EXPECT_EQ(crushing.KeyPresses, 0u) << "no key of the game before is counted";
}

// --- the freeze ---

// Level 2, two walkers on the floor; Backspace at 100 ms and again at 1800 ms.
TEST_F(PlayLoopSeams, AFreezeHoldsThePieceAndTheWalkersAndIsChargedUnlessItIsFree) {
  struct Case {
    uint8_t free_freeze;
    bool walkers_walk;
    int32_t cost;
  };
  const int32_t cost = 137 * (2 + 1) * (2 + 1) * (2 + 1);
  for (const Case c : {Case{0, false, cost}, Case{1, true, 0}}) {
    SCOPED_TRACE(c.free_freeze ? "free" : "charged");
    NewGame(kBarFirst);
    StartLevel = 2;
    FreeFreezeSwitch = c.free_freeze;
    int row = -1;
    std::vector<uint8_t> frames;
    size_t looks_from = 0;
    std::vector<uint8_t> screen_frozen;
    const auto frames_now = [] {
      std::vector<uint8_t> now;
      for (const Walker* w = WalkerList; w != nullptr; w = w->next) now.push_back(w->Frame);
      return now;
    };
    Prepare([&] {
      Born(120, kWalksRight);
      Born(180, kWalksLeft);
      Keys(100, "Backspace");
      At(ClocksFromMs(200), [&] {
        row = PieceRow;
        frames = frames_now();
        looks_from = looks_.size();
        screen_frozen.assign(Screen(), Screen() + 64000);
        EXPECT_EQ(Score, 10000 - c.cost);
      });
      At(ClocksFromMs(1700), [&] {
        EXPECT_EQ(int{PieceRow}, row) << "1.5 s at Level 2 would bring the piece down three rows";
        EXPECT_EQ(frames_now() != frames, c.walkers_walk)
            << (c.walkers_walk ? "the walkers walk on" : "the walkers stand still");
        std::set<uint8_t> icons;
        for (size_t i = looks_from; i < looks_.size(); ++i) icons.insert(looks_[i].icon);
        EXPECT_GE(icons.size(), 3u) << "the panel icon moves on";
        frames = frames_now();
      });
      Keys(1800, "Backspace");
      At(ClocksFromMs(2900), [&] {
        EXPECT_GT(int{PieceRow}, row) << "the piece falls again";
        EXPECT_NE(frames_now(), frames) << "the walkers walk again";
        EXPECT_EQ(Score, 10000 - c.cost);
      });
      Keys(3000, "Esc");
    });
    Play();
    ShowScore();
    EXPECT_TRUE(SameBox(screen_frozen, 45, 5, 107, 12)) << "the score box shows the cost at once";
  }
}

// --- redraws ---

// The pixels of the piece's cells that show neither of its colours.
int PixelsOffThePiece(const uint8_t* screen, const krablo_test::CellSet& cells, PieceKind kind) {
  int off = 0;
  for (const auto& [c, r] : cells)
    for (int y = 8 * r; y < 8 * r + 8; ++y)
      for (int x = 115 + 9 * c; x < 124 + 9 * c; ++x)
        if (screen[y * 320 + x] != kind + 1 && screen[y * 320 + x] != kind + 9) ++off;
  return off;
}

// The stack reaches row 1, so the bar waits at the top for its one gravity wait, over a
// walker that steps inside it; then it locks onto the walker and crushes it, and the next
// piece cannot enter.
TEST_F(PlayLoopSeams, ThePieceIsDrawnAgainAfterTheWalkersStepOverItAndAfterACrush) {
  NewGame(kBarFirst);
  std::vector<int> off_while_falling;
  int steps = 0;
  Prepare([&] {
    for (int row = 1; row < kFloorRow; ++row) FillRow(row, {0});
    Born(150, kWalksRight);  // inside the bar's cells, in columns 3 and 4
    for (uint64_t ms : {200, 300, 400, 500}) {
      At(ClocksFromMs(ms), [&] {
        ASSERT_EQ(int{CurrentKind}, int{kBar});
        ASSERT_EQ(int{PieceRow}, 0);
        off_while_falling.push_back(PixelsOffThePiece(Screen(), PieceCells(), kBar));
        steps = WalkerList->X - 150;
      });
    }
  });
  Play();
  ASSERT_GE(steps, 2) << "the walker stepped inside the piece";
  EXPECT_EQ(off_while_falling, (std::vector<int>{0, 0, 0, 0}));
  ASSERT_EQ(CrushedCount, 1);
  EXPECT_EQ(PixelsOffThePiece(screen_at_end_.data(), {{3, 0}, {4, 0}, {5, 0}, {6, 0}}, kBar), 0)
      << "the splat and the erased walker are drawn over";
}

}  // namespace
