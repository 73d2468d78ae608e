// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/play_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/resources.h"
#include "common/game_options.h"
#include "common/panel_icon.h"
#include "play/game_state.h"
#include "play/keyboard_handler.h"
#include "platform/keys.h"
#include "tests/play/play_loop_fixture.h"
#include "tests/support/memory_view.h"
#include "walkers/walker.h"

namespace {

using krablo_test::CellSet;
using krablo_test::FilledCells;
using krablo_test::kBar;
using krablo_test::kBarFirst;
using krablo_test::PieceCells;
using krablo_test::PlayLoop;
using krablo_test::ShownCells;
using krablo_test::Turned;
using platform::Clocks;
using platform::ClocksFromMs;
using platform::kBiosTickClocks;

// Times of day, in BIOS ticks, that seed the generator for the games below.
constexpr uint32_t kBlockedByGarbage = 1001;  // with 23 garbage rows, the first piece cannot enter
constexpr uint32_t kKindsChange = 1003;       // each of the first four pieces differs from the last

// The kind shown in the preview box, by the edge colour of its cells.
std::optional<PieceKind> PreviewedKind() {
  for (int y = 35; y <= 65; ++y)
    for (int x = 5; x <= 44; ++x) {
      const uint8_t colour = krablo_test::Screen()[y * 320 + x];
      if (colour >= 1 && colour <= 7) return static_cast<PieceKind>(colour - 1);
    }
  return std::nullopt;
}

TEST_F(PlayLoop, AHeldMoveOrTurnHappensOnceUntilTheKeyRepeats) {
  struct Case {
    const char* key;
    int columns;
    int turns;
  };
  for (const Case c : {Case{"Left", -1, 0}, Case{"Right", 1, 0}, Case{"Up", 0, 1}}) {
    NewGame(kBarFirst);
    Keys(100, std::string("+") + c.key);
    At(ClocksFromMs(400), [&] {  // before the keyboard repeats the key
      ASSERT_EQ(int{CurrentKind}, int{kBar});
      EXPECT_EQ(int{PieceColumn}, 5 + c.columns) << c.key;
      EXPECT_EQ(CurrentShape, Turned(PieceTable[kBar], c.turns)) << c.key;
      EXPECT_EQ(ShownCells(), PieceCells()) << c.key << ": the piece alone, where it is now";
    });
    Keys(450, std::string("-") + c.key);
    Keys(500, "Esc");
    Play();
  }
}

TEST_F(PlayLoop, ATurnBlockedByTheWallWaitsUntilTheWayIsFree) {
  NewGame(kBarFirst);
  Keys(100, "Up");  // upright, in the column left of the anchor
  for (uint64_t ms : {150, 200, 250, 300}) Keys(ms, "Left");
  Keys(400, "+Up");  // lying down again would reach column -1
  At(ClocksFromMs(500), [] {
    ASSERT_EQ(int{CurrentKind}, int{kBar});
    EXPECT_EQ(int{PieceColumn}, 1);
    EXPECT_EQ(int{TurnPiece}, 1) << "the turn is still wanted";
    EXPECT_EQ(CurrentShape, Turned(PieceTable[kBar], 1)) << "and the shape is as it was";
    EXPECT_EQ(ShownCells(), PieceCells());
  });
  Keys(550, "Right");
  At(ClocksFromMs(650), [] {  // Up is still held
    EXPECT_EQ(int{PieceColumn}, 2);
    EXPECT_EQ(int{TurnPiece}, 0);
    EXPECT_EQ(CurrentShape, Turned(PieceTable[kBar], 2)) << "the turn came as soon as it fitted";
    EXPECT_EQ(ShownCells(), PieceCells());
  });
  Keys(700, "-Up");
  Keys(750, "Esc");
  Play();
}

// Left held against the wall is tried on every pass: it moves the piece as soon as a turn
// makes room, before the keyboard repeats the key.
TEST_F(PlayLoop, AMoveBlockedByTheWallWaitsUntilTheWayIsFree) {
  NewGame(kBarFirst);
  for (uint64_t ms : {100, 150, 200}) Keys(ms, "Left");  // lying, against the left wall
  Keys(300, "+Left");
  At(ClocksFromMs(380), [] {
    ASSERT_EQ(int{CurrentKind}, int{kBar});
    EXPECT_EQ(int{PieceColumn}, 2);
    EXPECT_EQ(int{MoveLeft}, 1) << "the move is still wanted";
    EXPECT_EQ(ShownCells(), PieceCells());
  });
  Keys(400, "Up");  // upright, in the column left of the anchor, with room beside it
  At(ClocksFromMs(480), [] {
    EXPECT_EQ(CurrentShape, Turned(PieceTable[kBar], 1));
    EXPECT_EQ(int{PieceColumn}, 1) << "the held move came as soon as it fitted";
    EXPECT_EQ(int{MoveLeft}, 0);
    EXPECT_EQ(ShownCells(), PieceCells());
  });
  Keys(500, "-Left");
  Keys(600, "Esc");
  Play();
}

TEST_F(PlayLoop, EscLetsThePieceFallOnceMoreAndEndsTheGameWithoutLockingIt) {
  NewGame(kBarFirst);
  int row_at_esc = -1;
  At(ClocksFromMs(300), [&] { row_at_esc = PieceRow; });
  Keys(300, "Esc");
  Play();
  ASSERT_EQ(row_at_esc, 0);
  EXPECT_EQ(int{PieceRow}, 1);
  EXPECT_EQ(ShownCells(screen_at_end_.data()), PieceCells()) << "drawn one row lower";
  EXPECT_EQ(FilledCells(board_at_end_), CellSet{}) << "and not locked";
}

TEST_F(PlayLoop, APieceFallsARowOnTheTenMinusLevelthTick) {
  for (uint8_t level : {0, 5, 9}) {
    NewGame(kBarFirst);
    StartLevel = level;
    // The row of the piece halfway through each tick, until the first piece rests.
    std::vector<int> rows;
    constexpr int kTicks = 40;
    for (int tick = 0; tick < kTicks; ++tick) {
      At(kBiosTickClocks * tick + kBiosTickClocks / 2, [&] { rows.push_back(PieceRow); });
    }
    Keys(kTicks * 55, "Esc");
    Play();
    std::vector<int> falls;  // the ticks after which the piece was one row lower
    for (size_t i = 1; i < rows.size() && rows[i] >= rows[i - 1]; ++i) {
      if (rows[i] == rows[i - 1] + 1) falls.push_back(static_cast<int>(i));
    }
    ASSERT_GE(falls.size(), 3u) << "level " << int{level};
    for (size_t i = 1; i < falls.size(); ++i) {
      EXPECT_EQ(falls[i] - falls[i - 1], 10 - level) << "level " << int{level} << ", fall " << i;
    }
  }
}

TEST_F(PlayLoop, TwentyThreeGarbageRowsCanEndTheGameBeforeTheFirstPieceIsDrawn) {
  NewGame(kBlockedByGarbage);
  StartHeight = 23;
  Play();
  ASSERT_FALSE(ShapeFits(5, 0, PieceTable[CurrentKind], board_at_end_)) << "the first piece cannot enter";
  EXPECT_EQ(GravityCount, 0) << "no piece came into play";
  ASSERT_GE(walker_cells_at_end_.size(), 1u) << "walkers were born on the garbage";
  CellSet shown = ShownCells(screen_at_end_.data());
  for (const auto& cell : walker_cells_at_end_) shown.erase(cell);
  EXPECT_EQ(shown, FilledCells(board_at_end_)) << "the screen shows the garbage, and walkers on it";
  EXPECT_EQ(WalkerCount, 0) << "the game's end crushed every walker";
  EXPECT_EQ(WalkerList, nullptr);
}

TEST_F(PlayLoop, ThePreviewShowsThePieceThatEntersNext) {
  NewGame(kKindsChange);
  std::vector<PieceKind> previewed, entered;
  for (uint64_t ms : {100, 200, 300, 400}) {
    At(ClocksFromMs(ms), [&] {
      entered.push_back(CurrentKind);
      previewed.push_back(PreviewedKind().value_or(0xFF));
      // The entering piece in its own colours.
      for (const auto& [c, r] : PieceCells()) {
        const uint8_t centre = krablo_test::Screen()[(8 * r + 3) * 320 + 115 + 9 * c + 4];
        EXPECT_EQ(int{centre}, CurrentKind + 9) << ms << " ms";
      }
    });
    Keys(ms + 20, "Space");
  }
  Keys(500, "Esc");
  Play();
  ASSERT_EQ(entered.size(), 4u);
  ASSERT_NE(entered[0], entered[1]) << "a piece of another kind follows the first";
  for (size_t i = 1; i < entered.size(); ++i) EXPECT_EQ(int{entered[i]}, int{previewed[i - 1]}) << "piece " << i;
}

// --- Tab: the boss screen and the plain pause ---

// The game as it stood each time the keyboard changed hands, and every line of the trace with
// its time.
class TabDuringPlay : public PlayLoop {
 protected:
  explicit TabDuringPlay(platform::MachineConfig config = {}) : PlayLoop(std::move(config)) {}
  struct Moment {
    std::string event;
    std::vector<uint8_t> screen;
    int row = 0, column = 0;
    std::vector<std::pair<int, int>> walkers;
  };
  struct Line {
    double ms;
    std::string event;
  };

  void SetUp() override {
    PlayLoop::SetUp();
    machine.SetTrace([this](std::string_view line) {
      const size_t blank = line.find(' ');
      const std::string event(line.substr(blank + 1));
      lines_.push_back({std::stod(std::string(line.substr(0, blank))), event});
      if (event.starts_with("vector 9 ")) handovers_.push_back(Now(event));
    });
  }

  Moment Now(const std::string& event) const {
    const uint8_t* screen = machine.video().frame_buffer();
    Moment m{event, {screen, screen + 64000}, PieceRow, PieceColumn, {}};
    for (const Walker* w = WalkerList; w != nullptr; w = w->next) m.walkers.push_back({w->X, w->Y});
    return m;
  }
  // The events that start with `prefix`, with their times, from `from_ms` to before `to_ms`.
  std::vector<Line> LinesOf(const std::string& prefix, double from_ms = 0, double to_ms = 1e12) const {
    std::vector<Line> found;
    for (const Line& line : lines_)
      if (line.event.starts_with(prefix) && line.ms >= from_ms && line.ms < to_ms) found.push_back(line);
    return found;
  }
  std::vector<std::string> Events(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const Line& line : LinesOf(prefix)) found.push_back(line.event);
    return found;
  }
  // The BIOS keyboard buffer holds no key.
  bool BiosBufferEmpty() {
    const auto& bda = machine.bios_data();
    return bda[platform::bda::kKeyBufferHead] == bda[platform::bda::kKeyBufferTail];
  }
  double StartMs() const { return platform::MsFromClocks(start_); }

  // The hand-over to the BIOS for Tab, and the hand-back after it, with the play screen
  // checked on both sides of it; the panel icon may move on meanwhile, or not.
  void ExpectTheGameStoodStill(bool icon_moves = false) {
    ASSERT_GE(handovers_.size(), 4u) << "the game's start and end, and both sides of Tab";
    Moment away = handovers_[1], back = handovers_[2];
    ASSERT_EQ(away.event, "vector 9 bios");
    ASSERT_EQ(back.event, "vector 9 program");
    if (icon_moves) {
      for (Moment* m : {&away, &back}) ClearIcon(m->screen);
    }
    EXPECT_TRUE(away.screen == back.screen) << "the play screen, pixel for pixel";
    EXPECT_EQ(back.row, away.row) << "the piece did not fall";
    EXPECT_EQ(back.column, away.column);
    EXPECT_EQ(back.walkers, away.walkers) << "the walkers did not walk";
  }

  static void ClearIcon(std::vector<uint8_t>& screen) {
    for (int y = kIconY; y < kIconY + kIconHeight; ++y)
      std::fill_n(screen.begin() + y * 320 + kIconX, kIconWidth, 0);
  }
  static constexpr int kIconX = 236, kIconY = 159, kIconWidth = 9, kIconHeight = 14;

  std::vector<Moment> handovers_;
  std::vector<Line> lines_;
};

constexpr uint8_t kSixRows = 6;  // garbage that brings walkers into the game at once

TEST_F(TabDuringPlay, TheBossScreenHidesTheGameUntilEscAndTheGameGoesOnAsItWas) {
  NewGame(kBarFirst);
  StartHeight = kSixRows;
  size_t walkers_at_tab = 0;
  At(ClocksFromMs(490), [&] { walkers_at_tab = WalkerCount; });
  Keys(500, "Tab");
  At(ClocksFromMs(1000), [this] {
    EXPECT_EQ(machine.video().mode(), 3);
    EXPECT_TRUE(std::equal(std::begin(BossTextScreen), std::end(BossTextScreen), machine.video().text_page()));
  });
  // Every key but Esc is read and dropped at once; none reaches the game.
  uint32_t presses_at_tab = 0;
  At(ClocksFromMs(1100), [&] { presses_at_tab = KeyPresses; });
  uint64_t ms = 1200;
  for (const char* key : {"Left", "Space", "A", "Down", "Enter", "F1", "Tab"}) {
    Keys(ms, key);
    At(ClocksFromMs(ms + 5), [this, key] { EXPECT_TRUE(BiosBufferEmpty()) << key << " was read"; });
    ms += 200;
  }
  Keys(3000, "Esc");
  At(ClocksFromMs(3100), [&] {
    EXPECT_EQ(machine.video().mode(), 0x13);
    EXPECT_EQ(machine.video().dac(), platform::Video::DefaultPalette()) << "the BIOS colours until the next fade";
    EXPECT_EQ(KeyPresses, presses_at_tab);
    EXPECT_EQ(int{DropPiece}, 0);
    EXPECT_EQ(int{MoveLeft}, 0);
    EXPECT_EQ(int{BossRequest}, 0) << "Tab on the text page is a key like any other";
    EXPECT_EQ(int{QuitRequest}, 0) << "Esc there only resumes";
  });
  // The play keys work again, and a second Esc ends the game.
  int column_back = 0;
  At(ClocksFromMs(3150), [&] { column_back = PieceColumn; });
  Keys(3200, "Left");
  At(ClocksFromMs(3300), [&] { EXPECT_EQ(PieceColumn, column_back - 1) << "the play handler is back"; });
  Keys(3400, "Esc");
  Play();
  EXPECT_GE(walkers_at_tab, 1u);
  const double deadline_ms = static_cast<double>(start_ + ClocksFromMs(3500)) * 1000 / platform::kPitHz;
  EXPECT_LT(LinesOf("vector 9 bios").back().ms, deadline_ms) << "the second Esc ended the game";
  ExpectTheGameStoodStill();
  EXPECT_EQ(Events("mode"), (std::vector<std::string>{"mode 3", "mode 13"}));
}

// Up is held against the wall, so the turn is still wanted when Tab comes. Its release goes to
// the BIOS, so the game never sees it: the turn comes once the way is free after the return.
TEST_F(TabDuringPlay, AFlagSetWhenTabIsPressedStaysSetAfterTheReturn) {
  NewGame(kBarFirst);
  Keys(100, "Up");
  for (uint64_t ms : {150, 200, 250, 300}) Keys(ms, "Left");
  Keys(400, "+Up");
  Keys(450, "Tab");
  Keys(600, "-Up");
  Keys(800, "Esc");
  At(ClocksFromMs(900), [] {
    ASSERT_EQ(int{CurrentKind}, int{kBar});
    EXPECT_EQ(int{TurnPiece}, 1);
    EXPECT_EQ(CurrentShape, Turned(PieceTable[kBar], 1));
  });
  Keys(950, "Right");
  At(ClocksFromMs(1050), [] {
    EXPECT_EQ(int{PieceColumn}, 2);
    EXPECT_EQ(CurrentShape, Turned(PieceTable[kBar], 2)) << "turned once more, Up long released";
    EXPECT_EQ(ShownCells(), PieceCells());
  });
  Keys(1100, "Esc");
  Play();
}

// The plain pause keeps the play screen up, the panel icon moving, and beeps at 400 Hz for
// six ticks as it starts and as it ends.
TEST_F(TabDuringPlay, ThePlainPauseHaltsTheGameBetweenTwoBeeps) {
  NewGame(kBarFirst);
  StartHeight = kSixRows;
  PlainPauseSwitch = 1;
  Keys(500, "Tab");
  std::set<uint8_t> icon_phases;
  for (uint64_t ms = 1000; ms < 3000; ms += 100) At(ClocksFromMs(ms), [&] { icon_phases.insert(IconPhase); });
  for (uint64_t ms : {1200, 1500, 1800}) Keys(ms, ms == 1500 ? "Space" : "Left");
  At(ClocksFromMs(2000), [this] { EXPECT_TRUE(BiosBufferEmpty()); });
  Keys(3000, "Esc");
  Keys(3600, "Esc");
  Play();
  ExpectTheGameStoodStill(true);
  EXPECT_EQ(Events("mode"), std::vector<std::string>{}) << "the screen stays as it is";
  EXPECT_GE(icon_phases.size(), 3u) << "the panel icon moves on";

  // The walkers' landing chirps before and after are tones too.
  const double from = StartMs() + 500, to = StartMs() + 3400;
  const std::vector<Line> tones = LinesOf("tone", from, to), on = LinesOf("speaker on", from, to),
                          off = LinesOf("speaker off", from, to);
  ASSERT_EQ(tones.size(), 2u);
  ASSERT_EQ(on.size(), 2u);
  ASSERT_EQ(off.size(), 2u);
  const double tick_ms = platform::MsFromClocks(kBiosTickClocks);
  const double starts[] = {StartMs() + 500, StartMs() + 3000};
  for (int beep = 0; beep < 2; ++beep) {
    EXPECT_EQ(tones[beep].event, "tone 2982") << "400 Hz";
    // The second waits for an even tick before it reads Esc.
    EXPECT_GE(on[beep].ms, starts[beep]);
    EXPECT_LT(on[beep].ms, starts[beep] + (beep == 0 ? 1 : tick_ms + 1)) << "beep " << beep;
    // Six changes of TickCount, or seven when the wait begins on an odd tick, which it waits
    // out before it counts on; the second beep always begins on an even one.
    const double length = off[beep].ms - on[beep].ms;
    EXPECT_GT(length, 5 * tick_ms) << "beep " << beep;
    EXPECT_LE(length, (beep == 0 ? 7 : 6) * tick_ms) << "beep " << beep;
  }
  // Esc in the pause only resumes; the second one ends the game.
  EXPECT_NEAR(LinesOf("vector 9 bios").back().ms, StartMs() + 3600, 60);
}

// No room on the heap for the screen: Tab shows nothing and the game goes straight on.
class TabWithoutMemory : public TabDuringPlay {
 protected:
  static platform::MachineConfig SmallHeap() {
    platform::MachineConfig config;
    config.heap_bytes = 63999;
    return config;
  }
  TabWithoutMemory() : TabDuringPlay(SmallHeap()) {}
};

TEST_F(TabWithoutMemory, TabShowsNothingAndTheKeysStillPlay) {
  NewGame(kBarFirst);
  Keys(300, "Tab");
  Keys(400, "Left");
  At(ClocksFromMs(500), [] { EXPECT_EQ(int{PieceColumn}, 4) << "the play handler is back"; });
  Keys(600, "Esc");
  Play();
  ExpectTheGameStoodStill();
  EXPECT_EQ(Events("mode"), std::vector<std::string>{});
  EXPECT_NEAR(LinesOf("vector 9 bios").back().ms, StartMs() + 600, 60) << "Esc ended the game";
}


// --- the free freeze ---

class FreeFreeze : public TabDuringPlay {
 protected:
  void SetUp() override {
    TabDuringPlay::SetUp();
    FreeFreezeSwitch = 1;
  }
  using Walkers = std::vector<std::pair<int, int>>;
  static Walkers WalkerPlaces() {
    Walkers places;
    for (const Walker* w = WalkerList; w != nullptr; w = w->next) places.push_back({w->X, w->Y});
    return places;
  }
};

// The piece hangs for seconds, with the walkers walking round it, and neither that freeze nor
// nineteen more cost a point; the piece still moves and turns, and Esc still ends the game.
TEST_F(FreeFreeze, ManyFreezesCostNothingAndHoldOnlyThePiecesFall) {
  NewGame(kBarFirst);
  StartHeight = kSixRows;
  const int32_t start_score = 6 * 5000;
  int row = -1, column = -1;
  PieceShape shape_then{};
  Walkers walkers_then;
  Keys(300, "Backspace");
  At(ClocksFromMs(400), [&] {
    row = PieceRow;
    column = PieceColumn;
    shape_then = CurrentShape;
    walkers_then = WalkerPlaces();
  });
  Keys(600, "Left");
  Keys(800, "Up");
  At(ClocksFromMs(2400), [&] {
    EXPECT_EQ(int{PieceRow}, row) << "two seconds at Level 0 would have brought it down four rows";
    EXPECT_EQ(int{PieceColumn}, column - 1);
    EXPECT_EQ(CurrentShape, Turned(shape_then, 1));
    const CellSet shown = ShownCells();
    for (const auto& cell : PieceCells()) EXPECT_TRUE(shown.contains(cell)) << "drawn where it is";
    EXPECT_GE(walkers_then.size(), 1u);
    EXPECT_NE(WalkerPlaces(), walkers_then) << "the walkers walk on";
    EXPECT_EQ(Score, start_score);
  });
  for (uint64_t ms = 2500; ms < 3475; ms += 25) Keys(ms, "Backspace");  // twenty freezes in all, thawed
  At(ClocksFromMs(3550), [&] {
    EXPECT_EQ(int{Frozen}, 0);
    EXPECT_EQ(Score, start_score) << "no freeze was charged";
    EXPECT_EQ(int{FreezeCharge}, 0);
  });
  Keys(3600, "Backspace");
  Keys(3800, "Esc");
  Play();
  EXPECT_NEAR(LinesOf("vector 9 bios").back().ms, StartMs() + 3800, 60) << "Esc ended the frozen game";
}


// Down held, then Backspace while the piece drops: the piece hangs in mid-drop for as long as
// the freeze lasts, the drop still wanted, and goes on to the floor when it ends.
TEST_F(FreeFreeze, ADroppingPieceHangsInMidDrop) {
  NewGame(kBarFirst);
  Keys(300, "+Down");
  Keys(302, "Backspace");
  int row = -1;
  At(ClocksFromMs(320), [&] { row = PieceRow; });
  At(ClocksFromMs(1500), [&] {
    ASSERT_EQ(int{CurrentKind}, int{kBar});
    EXPECT_GT(row, 0) << "it had begun to drop";
    EXPECT_LT(row, 23);
    EXPECT_EQ(int{PieceRow}, row);
    EXPECT_EQ(int{DropPiece}, 1);
    EXPECT_EQ(int{Frozen}, 1);
  });
  Keys(1600, "Backspace");
  At(ClocksFromMs(1700), [] {
    EXPECT_EQ(int{Frozen}, 0);
    EXPECT_EQ(FilledCells(Board), (CellSet{{3, 23}, {4, 23}, {5, 23}, {6, 23}})) << "dropped to the floor";
  });
  Keys(1800, "-Down");
  Keys(1900, "Esc");
  Play();
}

}  // namespace

