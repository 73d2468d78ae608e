// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/game_state.h"

#include <tuple>

#include "common/game_options.h"
#include "common/panel_icon.h"
#include "graphics/font.h"
#include "graphics/palette.h"
#include "graphics/screen.h"
#include "mouse/mouse_service.h"
#include "play/game_state.h"
#include "play/keyboard_handler.h"
#include "play/piece_statistics.h"
#include "play/play_loop.h"
#include "playfield/board.h"
#include "scores/game_over.h"
#include "scores/score_file.h"
#include "shell/hot_spots.h"
#include "shell/main_line.h"
#include "shell/title_phase.h"
#include "sound/console_keys.h"
#include "sound/delay.h"
#include "sound/sample_player.h"
#include "sound/timer_tick.h"
#include "walkers/walker.h"

namespace krablo_test {
namespace {

// Every global of the game that is not const; a new one joins the list here.
auto GameGlobals() {
  return std::tie(
      // common/: the options and switches the shell sets
      StartLevel, StartHeight, CrushMode, FreeFreezeSwitch, PlainPauseSwitch,
      // shell/
      TitleButtons, QuitFlag, TitleShowsTitle, TitleRedraw, LastActivity, RememberedMouseX, RememberedMouseY,
      // play/
      Score, Level, Lines, CrushedCount, MoveLeft, MoveRight, TurnPiece, DropPiece, QuitRequest, Frozen,
      BossRequest, FreezeCharge, KeyPresses, PieceStats, CurrentKind, NextKind, CurrentShape, PieceColumn,
      PieceRow, GravityCount, LastTick, WalkerLatch, GameOver,
      // playfield/, walkers/, scores/
      Board, WalkerList, WalkerCount, HighlightRow, PlayerName, HighScores, ScoreFileWithheld,
      // mouse/
      MousePresent, MouseClicked, MouseEventX, MouseEventY, MouseEventButtons, PointerShowCount, MonoWorkaround,
      // sound/
      PendingScanCode, LoopsPerMs, SoundOn, Playing, Beat, BeatCounter, BeatPeriod, SampleData, SampleLength,
      SamplePosition, AfterSampleVector, TickCount,
      // graphics/, common/
      GameFont, BlackPalette, StartVideoMode, IconPhase);
}

auto CopyOf(const auto& globals) {
  return std::apply([](const auto&... global) { return std::tuple(global...); }, globals);
}

}  // namespace

void ResetGameState() {
  // Kept at the first reset, which comes before the first test: what the program started with.
  static const auto at_start = CopyOf(GameGlobals());
  GameGlobals() = at_start;
}

}  // namespace krablo_test
