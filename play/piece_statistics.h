// SPDX-License-Identifier: GPL-3.0-or-later
// How many pieces of each kind a game has locked, for the bars of the statistics box.
#pragma once
#include <array>
#include <cstdint>

#include "playfield/board.h"

struct PieceStatistics {
  uint16_t PieceCountMax;  // the largest of the seven counts
  std::array<uint16_t, kPieceKinds> PieceCounts;
};

extern PieceStatistics PieceStats;

// Zeroes the counts and shows the empty bars.
void ResetPieceStatistics();
// Counts a locked piece of the kind and redraws its bar, or all of them at a new maximum.
void CountPiece(PieceKind kind);
