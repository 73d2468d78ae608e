// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/title_phase.h"

#include "assets/resources.h"
#include "common/game_options.h"
#include "common/panel_icon.h"
#include "graphics/font.h"
#include "graphics/palette.h"
#include "mouse/mouse_service.h"
#include "platform/cpu.h"
#include "platform/scan_codes.h"
#include "scores/game_over.h"
#include "scores/score_table.h"
#include "shell/hot_spots.h"
#include "shell/main_line.h"
#include "shell/name_entry.h"
#include "shell/title_screen.h"
#include "sound/console_keys.h"
#include "sound/sample_player.h"
#include "sound/timer_tick.h"

bool TitleRedraw = true;
uint16_t LastActivity = 0;
uint16_t RememberedMouseX = 0;
uint16_t RememberedMouseY = 0;

namespace {

// Characters of console keystrokes; the arrows come as 0 and their scan code.
constexpr uint8_t kTab = 9;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kGraveAccent = 96;
// The pointer is looked at only once the screen has been still this long.
constexpr uint16_t kPointerLookTicks = 9;

struct TitleInput {
  uint8_t command = kNoCommand;
  uint8_t key = 0;
};

uint16_t TicksSince(uint16_t tick) { return static_cast<uint16_t>(TickCount - tick); }
bool ClickWaiting() { return MousePresent != 0 && MouseClicked != 0; }
void FadeIn() { FadePalette(BlackPalette, GamePalette, kFadeSteps); }
void FadeOut() { FadePalette(GamePalette, BlackPalette, kFadeSteps); }

void ShowTitleScreen() {
  DrawTitleContents(HighScores, PlayerName);
  ShowStartLevel(StartLevel);
  ShowCrushMode(CrushMode != 0);
  ShowStartHeight(StartHeight);
  SetPointerVisible(true);
  FadeIn();
}

void ShowScreen() {
  if (!TitleShowsTitle) {
    SetPointerVisible(false);
    DrawScoreTable(HighScores, HighlightRow);
    FadeIn();
  } else if (TitleRedraw) {
    ShowTitleScreen();
  } else {
    TitleRedraw = true;  // the title screen is still up
  }
}

void RememberPointer() {
  RememberedMouseX = MouseX();
  RememberedMouseY = MouseY();
}

// A pointer that moves counts as activity and keeps the screen up.
void NoticePointerMovement() {
  if (MousePresent == 0 || TicksSince(LastActivity) <= kPointerLookTicks) return;
  const uint16_t x = MouseX();
  const uint16_t y = MouseY();
  if (x == RememberedMouseX && y == RememberedMouseY) return;
  RememberedMouseX = x;
  RememberedMouseY = y;
  LastActivity = TickCount;
}

// Until a key waits, a click has come, or the screen has been idle for its time; the panel
// icon steps on the odd ticks meanwhile.
void WaitForInput() {
  LastActivity = TickCount;
  if (MousePresent != 0) RememberPointer();
  for (;;) {
    NoticePointerMovement();
    if (TickIsOdd()) {
      StepPanelIcon();
      while (TickIsOdd()) platform::Halt();
    }
    if (KeyWaiting() || ClickWaiting() || TicksSince(LastActivity) > kIdleTicks) return;
    platform::Halt();
  }
}

void DiscardInput() {
  MouseClicked = 0;
  while (KeyWaiting()) ReadConsoleKey();
}

// A click is taken where the pointer is now, not where it was pressed.
TitleInput ReadInput() {
  TitleInput input;
  if (!KeyWaiting()) {
    MouseClicked = 0;
    input.command = HotSpotAt(MouseX() / 2 + 1, MouseY() + 1, TitleButtons);
    return input;
  }
  input.key = ReadConsoleKey();
  const uint8_t scan_code = input.key == 0 ? ReadConsoleKey() : 0;
  if (input.key == kGraveAccent) SoundOn = !SoundOn;
  input.command = CommandForKey(input.key, scan_code);
  return input;
}

// At a limit the option stays as it is.
void ApplyButton(uint8_t command) {
  switch (command) {
    case kToggleCrushMode:
      CrushMode = !CrushMode;
      ShowCrushMode(CrushMode != 0);
      break;
    case kStartLevelUp:
      if (StartLevel < kHighestStartLevel) ShowStartLevel(++StartLevel);
      break;
    case kStartLevelDown:
      if (StartLevel > 0) ShowStartLevel(--StartLevel);
      break;
    case kStartHeightUp:
      if (StartHeight < kHighestStartHeight) ShowStartHeight(++StartHeight);
      break;
    case kStartHeightDown:
      if (StartHeight > 0) ShowStartHeight(--StartHeight);
      break;
    case kLeaveProgram:
      QuitFlag = true;
      break;
    default:
      break;
  }
}

// The button goes down, clicks and comes back up, even when its option is at a limit.
void PressButton(uint8_t command) {
  HotSpot* button = FindHotSpot(command, TitleButtons);
  SetPointerVisible(false);
  if (button != nullptr) ToggleButtonLook(*button);
  SetPointerVisible(true);
  PlaySampleAndWait(ClickSample);
  StepPanelIcon();
  SetPointerVisible(false);
  ApplyButton(command);
  if (button != nullptr) ToggleButtonLook(*button);
  SetPointerVisible(true);
}

void HandleInput(const TitleInput& input) {
  if (input.command == kEditName) {
    EditPlayerName(input.key);
    SetPointerVisible(true);
  } else if (input.command != kNoCommand && input.command != kStartGame) {
    PressButton(input.command);
  }
}

}  // namespace

uint8_t CommandForKey(uint8_t key, uint8_t scan_code) {
  switch (key) {
    case 0:
      switch (scan_code) {
        case platform::scancode::kLeft: return kStartLevelDown;
        case platform::scancode::kRight: return kStartLevelUp;
        case platform::scancode::kUp: return kStartHeightUp;
        case platform::scancode::kDown: return kStartHeightDown;
        default: return kNoCommand;
      }
    case kTab: return kToggleCrushMode;
    case kEnter: return kStartGame;
    case kEscKey: return kLeaveProgram;
    case kGraveAccent: return kNoCommand;
    case kBackspace: return kEditName;
    default: return GameFont.glyphs[key] != nullptr ? kEditName : kNoCommand;
  }
}

// While the player does nothing the title screen and the table take turns; from the moment a
// screen comes up until an input is handled, TitleShowsTitle names the other one.
void TitlePhase() {
  TitleRedraw = true;
  for (;;) {
    ShowScreen();
    TitleShowsTitle = !TitleShowsTitle;
    WaitForInput();
    if (TitleShowsTitle) DiscardInput();  // a key or click on the table only ends it
    if (!KeyWaiting() && !ClickWaiting()) {
      FadeOut();
      continue;
    }
    TitleShowsTitle = true;
    TitleRedraw = false;
    const TitleInput input = ReadInput();
    HandleInput(input);
    if (input.command == kStartGame || QuitFlag) return;
  }
}
