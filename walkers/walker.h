// SPDX-License-Identifier: GPL-3.0-or-later
// The walkers: the creatures that drop onto the stack, walk its top from end to end, fall
// into its holes and are crushed by the pieces that land on them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/image.h"
#include "playfield/board.h"

// The width of a walker's body, and how many walkers the board holds at most.
inline constexpr uint8_t kBodyWidth = 5;
inline constexpr uint8_t kMostWalkers = 20;

// The walls a walker turns at: its left edge on the board's first pixel column, or its right
// edge on the last one. A walker is born anywhere between them.
inline constexpr uint8_t kLeftmostX = kBoardLeft;
inline constexpr uint8_t kRightmostX = kBoardRight - (kBodyWidth - 1);
inline constexpr uint16_t kBirthPlaces = kRightmostX - kLeftmostX + 1;

// One walker: its body is the 5 x 8 box from (X, Y), whatever the width of its picture, and
// at rest it fills exactly one board row.
class Walker {
 public:
  // Init: a walker at (x, 0) with a random frame, at once fallen as far as it can go, without
  // a sound and not yet drawn if it could not fall at all.
  Walker(BoardCells& on, uint8_t x, Walker* following);
  // Done.
  ~Walker();
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  // Walkers live on the program's heap; nullptr when it has no room left.
  static void* operator new(size_t bytes) noexcept;
  static void operator delete(void* block, size_t bytes);

  // Down a pixel row at a time while the cells under both edges are free; the landing chirp
  // when asked for and it moved.
  void Fall(bool with_sound);
  // One pixel along, or a turn at a wall, a board side or a filled cell beside it.
  void Step();
  // The board column and row of a screen pixel.
  static uint8_t ColumnOf(uint8_t px);
  static uint8_t RowOf(uint8_t py);

  // A corner of its body lies in a filled cell.
  bool IsCrushed() const;
  // The crush effect, the big one with a picture and a sound, then the stains under it.
  void Splat(bool big);

  BoardCells& board;
  uint8_t Frame;  // its picture in WalkerFrames: bit 3 set walks left, bits 0..2 the phase
  uint8_t X;      // kLeftmostX..kRightmostX, the left edge
  uint8_t Y;      // 0..184, the top edge
  Walker* next;

 private:
  bool FilledUnder(int px, int py) const;
  const Image& Picture() const;
  void Erase() const;
  void ShowSplash() const;
  void Stain(uint8_t px) const;
};

extern Walker* WalkerList;   // newest first
extern uint8_t WalkerCount;  // at most 20, kept by the constructor and the destructor

// A new walker on the game's Board at the head of the list.
void SpawnWalker(uint8_t x);
// A step for every walker, newest first.
void StepAllWalkers();
// The walkers above a row just taken out come down with the screen, and fall on over holes.
void DropWalkersAbove(uint8_t row);
// The sweep under a piece just locked: every crushed walker is splatted and destroyed; the
// number of them.
uint8_t CrushWalkers();
