// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of a game on the screen: Score, Lines and the level name in the score box, a
// bar for each kind of piece in the statistics box, and in the right-hand panel the
// population bar and the crushed counter.
#pragma once
#include <cstdint>

#include "play/piece_statistics.h"
#include "playfield/board.h"

void ShowScore();
void ShowLines();
void ShowLevelName();
void ShowCrushed(uint16_t value);
// The bar of `kind` at count / scale of the full 104 pixels.
void ShowPieceBar(PieceKind kind, uint16_t count, uint16_t scale);
// All seven bars, scaled so that the longest stays short of the full length.
void ShowPieceBars(const PieceStatistics& statistics);
// The bar that fills from the bottom as the walkers come, full at twenty.
void ShowPopulation();
