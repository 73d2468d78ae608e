// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/piece_statistics.h"

#include "play/panels.h"

PieceStatistics PieceStats{};

void ResetPieceStatistics() {
  PieceStats = PieceStatistics{};
  ShowPieceBars(PieceStats);
}

void CountPiece(PieceKind kind) {
  const uint16_t count = ++PieceStats.PieceCounts[kind];
  if (count > PieceStats.PieceCountMax) {
    PieceStats.PieceCountMax = count;
    ShowPieceBars(PieceStats);
  } else {
    ShowPieceBar(kind, count, static_cast<uint16_t>(PieceStats.PieceCountMax + 1));
  }
}
