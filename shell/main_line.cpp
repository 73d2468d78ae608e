// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_line.h"

#include "assets/resources.h"
#include "common/game_options.h"
#include "common/panel_icon.h"
#include "common/random.h"
#include "graphics/font.h"
#include "graphics/palette.h"
#include "graphics/screen.h"
#include "mouse/mouse_service.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "play/keyboard_handler.h"
#include "play/panels.h"
#include "play/play_loop.h"
#include "scores/game_over.h"
#include "scores/score_file.h"
#include "shell/hot_spots.h"
#include "shell/name_entry.h"
#include "shell/switches.h"
#include "shell/title_frame.h"
#include "shell/title_phase.h"
#include "sound/delay.h"
#include "sound/sample_player.h"
#include "sound/timer_tick.h"

bool QuitFlag = false;
bool TitleShowsTitle = true;

namespace {

constexpr const char* kWindowsMessage = "Sorry, but this program hates MS Windows ...";
constexpr const char* kExitMessage = "Thank You for playing KRABLO... Dorvu";
constexpr uint16_t kLeftOrRightPressed = 0x0A;  // the driver's event bits 1 and 3

bool RunningUnderWindows() {
  platform::Registers regs;
  regs.ax = 0x1600;
  platform::Interrupt(0x2F, regs);
  return regs.ax != 0x1600;
}

// A second reset, this time kept from misjudging a monochrome screen, then the pointer kept
// over the left part of the screen, where the title's buttons are, and either button's press
// taken as a click.
void PrepareMouse() {
  if (!MousePresent) return;
  SetMonoWorkaround(true);
  MouseReset();
  SetMouseRange(0, 0, 420, 190);
  InstallClickHandler(kLeftOrRightPressed);
  MouseClicked = 0;
}

void StartUp() {
  CheckVideoCard();
  CalibrateDelay();
  SaveKeyboardVector();
  StartMouseService();
  StartSampleService();
  if (RunningUnderWindows()) {
    PrintMessage(kWindowsMessage);
    platform::ExitProgram(0);
  }
  Randomize();
  PrepareMouse();
  InstallGameTick();
  LoadFont(PackedGameFont, GameFont);
  BlackPalette.fill(0);
  SetPalette(BlackPalette);
  FillResourceTables();
  DrawTitleFrame();
  ShowCrushed(static_cast<uint16_t>(Random(100) + 3));  // until the first game counts its own
  ScanSwitches();
  QuitFlag = false;
  IconPhase = 0;
  HighlightRow = kNoGameYet;
  LoadScoreFile(StartLevel, StartHeight, CrushMode, PlayerName, HighScores);
  FitNameToField(PlayerName);
  TitleButtons = BuildTitleButtons();
  TitleShowsTitle = true;
}

void FadeOut() { FadePalette(GamePalette, BlackPalette, kFadeSteps); }

void RunOuterLoop() {
  for (;;) {
    TitlePhase();
    SetPointerVisible(false);
    FadeOut();
    if (QuitFlag) break;
    PlayGame();
    FadeOut();
    TitleShowsTitle = false;
    SetPointerVisible(true);
  }
}

// Everything a normal exit does before the exit sound.
void LeaveProgram() {
  SaveOverStoredTable(StartLevel, StartHeight, CrushMode, PlayerName.Text(), HighScores);
  FreeHotSpots(TitleButtons);
  TitleButtons = nullptr;
  FreeFont(GameFont);
  PrintMessage(kExitMessage);
}

// What the exit puts back after the exit sound.
void RestoreMachine() { RemoveGameTick(); }

// Closing the window ends the program as a normal exit would, only without waiting for the
// exit sound. A close that comes while a sound plays stops it first, so that the timer and
// the speaker are left as the program found them.
void OnWindowClosed() {
  StopSample();
  if (KeyboardVectorChanged()) RestoreKeyboardVector();
  LeaveProgram();
  RestoreMachine();
}

// Once the exit has begun, a close only cuts it short.
void OnWindowClosedWhileLeaving() {
  StopSample();
  RestoreMachine();
}

}  // namespace

void KrabloMain() {
  StartUp();
  platform::SetCloseHandler(&OnWindowClosed);
  // The start-up jingle already plays with the window's close in force.
  PlaySampleAndWait(StartUpSample);
  RunOuterLoop();
  platform::SetCloseHandler(&OnWindowClosedWhileLeaving);
  LeaveProgram();
  PlaySampleAndWait(ExitSample);
  RestoreMachine();
  platform::ExitProgram(0);
}
