// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/play_loop.h"

#include "assets/resources.h"
#include "common/game_options.h"
#include "common/levels.h"
#include "common/panel_icon.h"
#include "common/random.h"
#include "graphics/palette.h"
#include "play/boss_screen.h"
#include "play/game_state.h"
#include "play/keyboard_handler.h"
#include "play/panels.h"
#include "play/piece_statistics.h"
#include "play/play_screen.h"
#include "play/scoring.h"
#include "platform/cpu.h"
#include "platform/game_report.h"
#include "playfield/line_clear.h"
#include "scores/game_over.h"
#include "scores/score_file.h"
#include "sound/sample_player.h"
#include "sound/timer_tick.h"
#include "walkers/walker.h"

PieceKind CurrentKind = 0;
PieceKind NextKind = 0;
PieceShape CurrentShape{};
int8_t PieceColumn = 0;
int8_t PieceRow = 0;
uint16_t GravityCount = 0;
uint16_t LastTick = 0;
uint16_t WalkerLatch = 0;
uint8_t GameOver = 0;

namespace {

constexpr int8_t kEntryColumn = 5;
constexpr uint16_t kLatchUsed = 0xFFFF;
// Ticks of wait per row at Level 0, less one: the highest Level waits for no tick but the first.
constexpr uint8_t kSlowestFall = kHighestLevel;

// A freeze holds everything but the panel icon, unless the hidden switch makes it free.
bool HeldByFreeze() { return Frozen && !FreeFreezeSwitch; }

// Runs `pass` once, then for as long as `goes_on` holds. A pass that did nothing has touched
// no machine, so nothing it looked at can change before the next interrupt: the processor
// sleeps until then instead of asking again. False when the last pass did nothing.
template <class Pass, class GoesOn>
bool RunPasses(Pass pass, GoesOn goes_on) {
  bool may_act = pass();
  while (goes_on()) {
    if (may_act) {
      may_act = pass();
    } else {
      platform::Halt();
      may_act = true;
    }
  }
  return may_act;
}

void SpawnRandomWalker() { SpawnWalker(static_cast<uint8_t>(kLeftmostX + Random(kBirthPlaces))); }

// --- the piece in play ---

void DrawCurrentPiece() {
  DrawShape(PieceColumn, PieceRow, CurrentShape, static_cast<uint8_t>(CurrentKind + 1),
            static_cast<uint8_t>(CurrentKind + 9));
}

bool MovePiece(int dc, int dr) {
  const auto column = static_cast<int8_t>(PieceColumn + dc), row = static_cast<int8_t>(PieceRow + dr);
  if (!ShapeFits(column, row, CurrentShape, Board)) return false;
  EraseShape(PieceColumn, PieceRow, CurrentShape);
  PieceColumn = column;
  PieceRow = row;
  DrawCurrentPiece();
  return true;
}

// Where it is, or not at all: there is no kick off the walls.
bool TurnCurrentPiece() {
  RotateShape(CurrentShape, 0);
  const bool fits = ShapeFits(PieceColumn, PieceRow, CurrentShape, Board);
  RotateShape(CurrentShape, 1);
  if (!fits) return false;
  EraseShape(PieceColumn, PieceRow, CurrentShape);
  RotateShape(CurrentShape, 0);
  DrawCurrentPiece();
  return true;
}

// --- one row of the fall ---

// The odd ticks step the walkers and the panel icon once each; the even ones open the latch
// again. A freeze just switched on is paid for here.
bool IdlePass() {
  if (TickIsOdd() && WalkerLatch == 0) {
    WalkerLatch = kLatchUsed;
    if (!HeldByFreeze()) {
      StepAllWalkers();
      if (WalkerCount > 0) DrawCurrentPiece();  // the walkers are drawn over it
    }
    StepPanelIcon();
    return true;
  }
  bool acted = false;
  if (FreezeCharge) {
    FreezeCharge = 0;
    if (!FreeFreezeSwitch) {
      ChargeFreezeCost();
      ShowScore();
    }
    acted = true;
  }
  if (!TickIsOdd() && WalkerLatch != 0) {
    WalkerLatch = 0;
    acted = true;
  }
  return acted;
}

bool IdleStep() { return RunPasses(IdlePass, HeldByFreeze); }

// The keyboard is switched back to the BIOS for the boss screen or the pause.
void ServeBossRequest() {
  BossRequest = 0;
  RestoreKeyboardVector();
  if (PlainPauseSwitch) PlainPause();
  else ShowBossScreen();
  InstallKeyboardHandler(&PlayKeyboardHandler);
}

// A move or turn that is blocked keeps its flag, so it happens as soon as the way is free.
bool InputPass() {
  bool acted = false;
  if (MoveLeft && MovePiece(-1, 0)) {
    MoveLeft = 0;
    acted = true;
  }
  if (MoveRight && MovePiece(1, 0)) {
    MoveRight = 0;
    acted = true;
  }
  if (TurnPiece && TurnCurrentPiece()) {
    TurnPiece = 0;
    acted = true;
  }
  if (QuitRequest) GameOver = 1;
  if (BossRequest) {
    ServeBossRequest();
    acted = true;
  }
  return acted;
}

bool InputGoesOn() { return TickCount == LastTick && !GameOver && !DropPiece; }

bool InputStep() { return RunPasses(InputPass, InputGoesOn); }

// Gravity waits for the (10 - Level)-th tick; a drop does not wait, a free freeze waits
// for as long as it lasts.
bool GravityWaits() {
  if (GameOver) return false;
  return (kSlowestFall - Level >= GravityCount && !DropPiece) || (Frozen && FreeFreezeSwitch);
}

// False when the piece could not come down or the game is over.
bool FallStep() {
  if (DropPiece) AddDropBonus();
  return MovePiece(0, 1) && !GameOver;
}

// A free freeze holds a dropping piece without waiting for a tick, since the input step does
// not wait while a drop is wanted: a round that did nothing sleeps until the next interrupt.
bool RowCycle() {
  GravityCount = 0;
  for (;;) {
    ++GravityCount;
    const bool idle_acted = IdleStep();
    const bool input_acted = InputStep();
    LastTick = TickCount;
    if (!GravityWaits()) break;
    if (!idle_acted && !input_acted) platform::Halt();
  }
  return FallStep();
}

// --- the rest of a piece ---

void SettleCrushedWalkers() {
  const uint8_t crushed = CrushWalkers();
  if (crushed == 0) return;
  DrawCurrentPiece();
  ShowPopulation();
  CrushedCount = static_cast<uint16_t>(CrushedCount + crushed);
  ShowCrushed(CrushedCount);
  AddCrushScore(crushed);
}

// Each row cleared brings a walker while there are fewer than twenty, and is scored otherwise.
void ClearRows() {
  const uint16_t lines_before = Lines;
  if (!ClearFullRows(Board, Score, Lines, DropWalkersAbove)) return;
  PlaySampleAnimated(RowClearSample, StepAllWalkers);
  ShowLines();
  for (auto n = static_cast<uint8_t>(Lines - lines_before); n >= 1; --n) {
    if (WalkerCount < kMostWalkers) SpawnRandomWalker();
    else AddFullPopulationScore(n);
  }
  ShowPopulation();
}

void RestPiece() {
  PlaySampleAndWait(ClickSample);
  if (GameOver) return;
  LockShape(PieceColumn, PieceRow, CurrentShape, Board);
  CountPiece(CurrentKind);
  SettleCrushedWalkers();
  AddLandingBonus(PieceRow);
  ClearRows();
  ShowScore();
  if (RaiseLevel()) {
    PlaySampleAnimated(StartUpSample, StepAllWalkers);
    ShowLevelName();
  }
}

// --- a game ---

void PlayOnePiece() {
  CurrentKind = NextKind;
  NextKind = static_cast<PieceKind>(Random(kPieceKinds));
  DrawPreview(NextKind);
  CurrentShape = PieceTable[CurrentKind];
  PieceColumn = kEntryColumn;
  PieceRow = 0;
  DropPiece = 0;
  if (!ShapeFits(PieceColumn, PieceRow, CurrentShape, Board)) {
    GameOver = 1;
    return;
  }
  DrawCurrentPiece();
  while (RowCycle()) {
  }
  RestPiece();
}

// With garbage rows, 1 to StartHeight walkers drop onto them.
void SpawnStartWalkers() {
  if (StartHeight == 0) return;
  const uint16_t attempts = Random(StartHeight) + 1;
  for (uint16_t i = 0; i < attempts; ++i) {
    if (WalkerCount < kMostWalkers) SpawnRandomWalker();
    if (TickIsOdd()) StepPanelIcon();
  }
}

void PrepareGame() {
  DrawPlayScreen();
  FadePalette(BlackPalette, GamePalette, kFadeSteps);
  KeyPresses = 0;
  InstallKeyboardHandler(&PlayKeyboardHandler);
  ResetBoard(Board, StartHeight);
  SetStartScore();
  Level = StartLevel;
  Lines = 0;
  NextKind = static_cast<PieceKind>(Random(kPieceKinds));
  ShowScore();
  ShowLines();
  ShowLevelName();
  ResetPieceStatistics();
  WalkerCount = 0;
  WalkerList = nullptr;
  CrushedCount = 0;
  ShowCrushed(CrushedCount);
  GameOver = 0;
  QuitRequest = 0;
  LastTick = TickCount;
  WalkerLatch = TickCount;
  PlaySampleAnimated(GameStartSample, kIconOnly);
  SpawnStartWalkers();
  ShowPopulation();
}

// The walkers still alive are buried under a filled board: their splats are shown, not counted.
void BuryWalkers() {
  Board.fill(kFilled);
  CrushWalkers();
}

ScoreEntry FinishedGame() {
  ScoreEntry game;
  game.Name = PlayerName;
  game.Score = Score;
  game.Level = Level;
  game.Lines = Lines;
  game.CrushedCount = CrushedCount;
  game.KeyPresses = KeyPresses;
  return game;
}

void ReportToHost(const ScoreEntry& finished) {
  platform::GameReport report;
  report.name = finished.Name.Text();
  report.score = finished.Score;
  report.lines = finished.Lines;
  report.level = finished.Level;
  report.crushed = finished.CrushedCount;
  report.keys = finished.KeyPresses;
  report.crush_mode = CrushMode != 0;
  report.start_level = StartLevel;
  report.start_height = StartHeight;
  platform::GameEnded(report);
}

}  // namespace

void PlayGame() {
  platform::GameStarted();
  PrepareGame();
  while (!GameOver) PlayOnePiece();
  RestoreKeyboardVector();  // the end of the game reads the console keyboard
  const ScoreEntry finished = FinishedGame();
  ReportToHost(finished);
  BuryWalkers();
  GameOverStep(finished);
}
