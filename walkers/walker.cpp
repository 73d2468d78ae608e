// SPDX-License-Identifier: GPL-3.0-or-later
#include "walkers/walker.h"

#include "assets/resources.h"
#include "graphics/screen.h"
#include "platform/dos.h"
#include "common/random.h"
#include "sound/delay.h"
#include "sound/sample_player.h"
#include "sound/speaker_tone.h"

// Moves the walkers over the board and keeps them in a singly linked list. SpawnWalker puts a new
// one at the head, StepAllWalkers takes each a pixel along or turns it, and DropWalkersAbove
// shifts the records once a row is gone; all three rely on Fall to settle a walker, redrawing it
// row by row. The constructor and destructor change only the count, so linking and unlinking are
// left to the caller.
Walker* WalkerList = nullptr;
uint8_t WalkerCount = 0;

namespace {

constexpr uint8_t kLeftFacing = 8;
constexpr uint8_t kPhases = 8;
constexpr uint8_t kPlayAreaBlack = 0;
constexpr uint8_t kBlack = 16;

// Sixteen falling tones from 1000 Hz, one straight after the other. A sample that is playing
// owns the speaker, so it is left on for it.
void LandingChirp() {
  for (uint16_t i = 0; i < 16; ++i) SpeakerTone(static_cast<uint16_t>(1000 - 10 * i));
  if (!Playing) SpeakerOff();
}

}  // namespace

Walker::Walker(BoardCells& on, uint8_t x, Walker* following) : board(on), Frame(0), X(x), Y(0), next(following) {
  const auto phase = static_cast<uint8_t>(Random(kPhases));
  // Phase 5 becomes frame 5 facing right or 13 facing left. It is set before Fall, which draws the
  // picture it selects.
  Frame = static_cast<uint8_t>(phase + kLeftFacing * Random(2));
  Fall(false);
  ++WalkerCount;
}

Walker::~Walker() { --WalkerCount; }

// As this is noexcept, a null result makes the new expression skip the constructor, so a failed
// allocation leaves WalkerCount alone.
void* Walker::operator new(size_t bytes) noexcept { return platform::GetMem(bytes); }
void Walker::operator delete(void* block, size_t bytes) { platform::FreeMem(block, bytes); }

uint8_t Walker::ColumnOf(uint8_t px) { return static_cast<uint8_t>((px - kBoardLeft) / kCellWidth); }
uint8_t Walker::RowOf(uint8_t py) { return static_cast<uint8_t>(py / kCellHeight); }

bool Walker::FilledUnder(int px, int py) const {
  const int cell = RowOf(static_cast<uint8_t>(py)) * kBoardColumns + ColumnOf(static_cast<uint8_t>(px));
  return board[cell] == kFilled;
}

const Image& Walker::Picture() const { return *WalkerFrames[Frame]; }

void Walker::Erase() const { PutSilhouette(X, Y, kBlack, Picture()); }

void Walker::Fall(bool with_sound) {
  const uint8_t start = Y;
  while (!FilledUnder(X, Y + kCellHeight) && !FilledUnder(X + kBodyWidth - 1, Y + kCellHeight)) {
    // Clears the body's top pixel row before Y moves on, since the picture drawn one row lower no
    // longer covers it.
    DrawLine(X, Y, X + kBodyWidth - 1, Y, kPlayAreaBlack);
    ++Y;
    PutImage(X, Y, false, Picture());
    DelayMs(1);
  }
  if (with_sound && Y != start) LandingChirp();
}

// A turn uses up the step: the walker shows its new direction where it stands.
void Walker::Step() {
  // Has to precede the changes to Frame and X, because it blacks out the current picture at its
  // current place.
  Erase();
  // Only the low three bits advance, so the direction is kept: 7 goes to 0 and 15 goes to 8.
  Frame = static_cast<uint8_t>((Frame & kLeftFacing) | ((Frame + 1) % kPhases));
  if (Frame < kLeftFacing) {
    if (X == kRightmostX || FilledUnder(X + kBodyWidth, Y)) {
      Frame = static_cast<uint8_t>(Frame + kLeftFacing);
    } else {
      ++X;
      Fall(true);
    }
  } else {
    if (X == kLeftmostX || FilledUnder(X - 1, Y)) {
      Frame = static_cast<uint8_t>(Frame - kLeftFacing);
    } else {
      --X;
      Fall(true);
    }
  }
  PutImage(X, Y, true, Picture());
}

void SpawnWalker(uint8_t x) {
  if (Walker* born = new Walker(Board, x, WalkerList)) WalkerList = born;
}

void StepAllWalkers() {
  for (Walker* w = WalkerList; w != nullptr; w = w->next) w->Step();
}

// The scroll has already moved their pictures; this brings the records after them.
void DropWalkersAbove(uint8_t row) {
  for (Walker* w = WalkerList; w != nullptr; w = w->next) {
    if (Walker::RowOf(w->Y) >= row) continue;
    // With row 5 and 8-pixel cells, a walker at Y 32 (row 4) moves to 40, while one already at 40
    // was skipped above.
    w->Y = static_cast<uint8_t>(w->Y + kCellHeight);
    w->Fall(true);
  }
}
