// The options a game is played with, set on the title screen and kept in the score file with
// the player's name.
#pragma once
#include <cstdint>

#include "common/levels.h"
#include "playfield/board.h"

extern uint8_t StartLevel;   // 0..9
extern uint8_t StartHeight;  // 0..23 garbage rows
extern uint8_t CrushMode;    // 0 Off: crushing walkers costs points; else On: it earns them

// A game may start at any Level, and with garbage in every row the Board allows.
inline constexpr uint8_t kHighestStartLevel = kHighestLevel;
inline constexpr uint8_t kHighestStartHeight = kMostGarbageRows;
