// Games played through the real play loop, in-process, on a machine as start-up leaves it:
// keys pressed and looks taken at chosen machine times after each game begins, and the
// Board, the walkers and the screen kept as they stood when the game ended.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/resources.h"
#include "common/random.h"
#include "graphics/font.h"
#include "play/game_state.h"
#include "play/keyboard_handler.h"
#include "play/play_loop.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "playfield/board.h"
#include "shell/game_options.h"
#include "shell/switches.h"
#include "sound/delay.h"
#include "sound/sample_player.h"
#include "sound/timer_tick.h"
#include "tests/support/memory_view.h"
#include "tests/support/test_machine.h"
#include "walkers/walker.h"

// Shapes in failure messages as their cells.
inline void PrintTo(const PieceCell& cell, std::ostream* out) {
  *out << "(" << int{cell.dx} << "," << int{cell.dy} << ")";
}

namespace krablo_test {

using CellSet = std::set<std::pair<int, int>>;

inline constexpr PieceKind kBar = 4;

// The time of day, in BIOS ticks, that seeds the generator for a game whose first piece is
// the bar.
inline constexpr uint32_t kBarFirst = 1006;

// The filled cells of the play area, rows 0..23.
inline CellSet FilledCells(const BoardCells& board) {
  CellSet cells;
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 10; ++c)
      if (board[r * 10 + c] == kFilled) cells.insert({c, r});
  return cells;
}

inline PieceShape Turned(PieceShape shape, int turns) {
  for (int i = 0; i < turns; ++i) RotateShape(shape, 0);
  return shape;
}

// The board cells that show a block: their centre has one of the blocks' colours.
inline CellSet ShownCells(const uint8_t* screen = Screen()) {
  CellSet cells;
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 10; ++c) {
      const uint8_t centre = screen[(8 * r + 3) * 320 + 115 + 9 * c + 4];
      if (centre >= 1 && centre <= 15) cells.insert({c, r});
    }
  return cells;
}

// The cells of the piece in play that lie on the Board.
inline CellSet PieceCells() {
  CellSet cells;
  for (const PieceCell& cell : CurrentShape)
    if (PieceRow + cell.dy >= 0) cells.insert({PieceColumn + cell.dx, PieceRow + cell.dy});
  return cells;
}

class PlayLoop : public MachineTest {
 protected:
  explicit PlayLoop(platform::MachineConfig config = {}) : MachineTest(std::move(config)) {}
  void SetUp() override {
    LoadFont(PackedGameFont, GameFont);
    FillResourceTables();
    SaveKeyboardVector();
    machine.SetTrace([this](std::string_view line) {
      if (line.ends_with("vector 9 bios")) KeepTheGameAsItEnds();
    });
    // Played without sound, so that the times after a game begins are those of the play
    // alone and not of its sounds.
    StartSampleService();
    SoundOn = 0;
    // Walkers fall at once, as before the delay is calibrated, for the same reason; and the
    // command line is a plain one. A test run before in the same process may have left either.
    LoopsPerMs = 0;
    FreeFreezeSwitch = PlainPauseSwitch = 0;
  }
  void TearDown() override {
    FreeFont(GameFont);
    StartLevel = StartHeight = 0;
  }

  // The game's end hands the keyboard back first and then fills the Board and crushes the
  // walkers: what the game left is what the Board and the screen hold at that moment.
  void KeepTheGameAsItEnds() {
    board_at_end_ = Board;
    screen_at_end_.assign(Screen(), Screen() + 64000);
    walker_cells_at_end_.clear();
    for (const Walker* w = WalkerList; w != nullptr; w = w->next) {
      walker_cells_at_end_.insert({Walker::ColumnOf(w->X), Walker::RowOf(w->Y)});
      walker_cells_at_end_.insert({Walker::ColumnOf(static_cast<uint8_t>(w->X + 4)), Walker::RowOf(w->Y)});
    }
  }

  // The next game starts now, with the generator seeded as start-up seeds it from the time
  // of day, and the play flags as a game finds them when no key is held.
  void NewGame(uint32_t bios_ticks) {
    SetBiosWord(platform::bda::kTickCount, static_cast<uint16_t>(bios_ticks));
    SetBiosWord(platform::bda::kTickCount + 2, static_cast<uint16_t>(bios_ticks >> 16));
    Randomize();
    MoveLeft = MoveRight = TurnPiece = DropPiece = QuitRequest = Frozen = BossRequest = FreezeCharge = 0;
    GravityCount = 0;
    start_ = machine.now();
  }
  void At(platform::Clocks after_start, std::function<void()> action) {
    ++actions_planned_;
    machine.scheduler().At(start_ + after_start, [this, action](platform::Clocks) {
      ++actions_done_;
      action();
    });
  }
  // "+Key" presses, "-Key" releases, "Key" presses and releases 10 ms later.
  void Keys(uint64_t ms, const std::string& word) {
    const bool press = word[0] != '-', release = word[0] != '+';
    const std::optional<platform::Key> key =
        platform::KeyFromName(word[0] == '+' || word[0] == '-' ? word.substr(1) : word);
    ASSERT_TRUE(key.has_value()) << word;
    const platform::Clocks when = platform::ClocksFromMs(ms);
    if (press) At(when, [this, k = *key] { machine.keyboard().Press(k, machine.now()); });
    if (release) At(when + platform::ClocksFromMs(10), [this, k = *key] { machine.keyboard().Release(k, machine.now()); });
  }
  // A game that does not end as it should is ended by Esc after a minute.
  void Play() {
    const auto esc = *platform::KeyFromName("Esc");
    const auto safety = machine.scheduler().At(start_ + 60 * platform::kPitHz, [this, esc](platform::Clocks) {
      machine.keyboard().Press(esc, machine.now());
    });
    InstallGameTick();
    PlayGame();
    RemoveGameTick();
    machine.scheduler().Cancel(safety);
    RunFor(platform::ClocksFromMs(20));  // the release of the key that ended the game
    EXPECT_EQ(actions_done_, actions_planned_) << "the game ended before all its keys and looks";
  }

  platform::Clocks start_ = 0;
  BoardCells board_at_end_{};
  std::vector<uint8_t> screen_at_end_;
  CellSet walker_cells_at_end_;
  int actions_planned_ = 0, actions_done_ = 0;
};

}  // namespace krablo_test
