// SPDX-License-Identifier: GPL-3.0-or-later
#include "scores/game_over.h"

#include "assets/resources.h"
#include "common/panel_icon.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "mouse/mouse_service.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "playfield/board.h"
#include "sound/console_keys.h"
#include "sound/delay.h"
#include "sound/sample_player.h"
#include "sound/timer_tick.h"

uint16_t HighlightRow = kNoGameYet;

namespace {

constexpr uint16_t kTicksBeforeFill = 4;
constexpr uint16_t kLookTicks = 180;  // the look ends on the 181st tick, about ten seconds
constexpr uint8_t kFillEdge = 26;
constexpr uint8_t kFillInside = 28;
constexpr uint8_t kPictureShadow = 22;
constexpr uint16_t kPictureX = 120, kPictureY = 67, kShadowOffset = 3;

void FillCell(int column, int row) {
  const auto x = static_cast<uint16_t>(kBoardLeft + kCellWidth * column);
  const auto y = static_cast<uint16_t>(kCellHeight * row);
  FillBox(x, y, static_cast<uint16_t>(x + kCellWidth - 1), static_cast<uint16_t>(y + kCellHeight - 1), kFillEdge);
  FillBox(static_cast<uint16_t>(x + 1), static_cast<uint16_t>(y + 1), static_cast<uint16_t>(x + kCellWidth - 2),
          static_cast<uint16_t>(y + kCellHeight - 2), kFillInside);
}

void DiscardConsoleKeys() {
  while (KeyWaiting()) ReadConsoleKey();
}

bool LookEnded(uint16_t start) {
  return KeyWaiting() || (MousePresent && MouseClicked) || static_cast<uint16_t>(TickCount - start) > kLookTicks;
}

// Up to ten seconds to look at the end of the game; a key or a click cuts it short.
void Look() {
  const uint16_t start = TickCount;
  for (;;) {
    if (TickIsOdd()) {
      StepPanelIcon();
      while (TickIsOdd()) platform::Halt();
    }
    if (LookEnded(start)) return;
    platform::Halt();
  }
}

// Whatever the player pressed or clicked so far has been for the look alone.
void ForgetInput() {
  MouseClicked = 0;
  DiscardConsoleKeys();
}

}  // namespace

void FillAnimation() {
  bool latch = true;
  for (int c = kBoardColumns - 1; c >= 0; --c) {
    for (int r = kFloorRow - 1; r >= 0; --r) {
      FillCell((r + c) % kBoardColumns, r);
      DelayMs(2);
      if (TickIsOdd() && latch) {
        latch = false;
        StepPanelIcon();
      } else if (!TickIsOdd()) {
        latch = true;
      }
    }
  }
}

void EnterScore(const ScoreEntry& finished, const StoredOptions& stored) {
  uint16_t rank = 0;
  while (rank < kTableRows && HighScores[rank].Score > finished.Score) ++rank;
  HighlightRow = rank;
  if (rank == kTableRows) return;
  for (size_t k = kTableRows - 1; k > rank; --k) HighScores[k] = HighScores[k - 1];
  HighScores[rank] = finished;
  SaveScoreFile(stored.start_level, stored.start_height, stored.crush_mode, stored.name.Text(), HighScores);
}

void GameOverStep(const ScoreEntry& finished) {
  WaitTicks(kTicksBeforeFill, kIconOnly);
  FillAnimation();
  PutSilhouette(kPictureX + kShadowOffset, kPictureY + kShadowOffset, kPictureShadow, GameOverPicture);
  PutImage(kPictureX, kPictureY, true, GameOverPicture);
  PlaySampleAnimated(GameOverSample, kIconOnly);
  ForgetInput();
  Look();
  ForgetInput();
  StoredOptions stored;
  const platform::FolderHold hold;  // no other program's save comes between the reading and this one's
  LoadScoreFile(stored.start_level, stored.start_height, stored.crush_mode, stored.name, HighScores);
  EnterScore(finished, stored);
}
