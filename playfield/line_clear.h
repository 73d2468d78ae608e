// SPDX-License-Identifier: GPL-3.0-or-later
// Full rows: finding them, taking them out of the Board and off the screen, and paying for them.
#pragma once
#include <cstdint>

#include "playfield/board.h"

// True when all ten cells of the row are filled; a row off the Board is never full.
bool RowFull(const BoardCells& board, uint8_t row);

// Told of each row just taken out, once the screen above it has come down: the walkers'
// DropWalkersAbove brings them down with it.
using RowRemoved = void (*)(uint8_t row);

// Takes out up to four full rows between rows 23 and 1, moving everything above each one
// down a row on the Board and on the screen and telling `removed`; adds the row score and the
// rows to `score` and `lines`. True when a row went.
bool ClearFullRows(BoardCells& board, int32_t& score, uint16_t& lines, RowRemoved removed);
