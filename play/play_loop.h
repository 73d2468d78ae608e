// SPDX-License-Identifier: GPL-3.0-or-later
// One game, from the first piece until a piece cannot enter or the player quits: the play
// screen, the pieces entering, falling under gravity, moving, turning, dropping and resting.
#pragma once
#include <cstdint>

#include "playfield/board.h"

// The piece in play and the one shown in the preview.
extern PieceKind CurrentKind;
extern PieceKind NextKind;
extern PieceShape CurrentShape;  // a copy of its PieceTable entry, turned in place
extern int8_t PieceColumn;       // where the shape's anchor is on the Board
extern int8_t PieceRow;
// Changes of TickCount since the piece entered or last moved down.
extern uint16_t GravityCount;
// The TickCount the loop last acted on.
extern uint16_t LastTick;
// 0: the next odd tick may step the walkers; FFFFh: this odd tick has had its step.
extern uint16_t WalkerLatch;
extern uint8_t GameOver;

void PlayGame();
