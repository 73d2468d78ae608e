// SPDX-License-Identifier: GPL-3.0-or-later
// The options a game is played with, and the two hidden switches of the command line. The
// shell sets them all: the options from the score file and on the title screen, the switches
// by ScanSwitches; a game only reads them.
#pragma once
#include <cstdint>

#include "common/levels.h"

extern uint8_t StartLevel;   // 0..9
extern uint8_t StartHeight;  // 0..23 garbage rows
extern uint8_t CrushMode;    // 0 Off: crushing walkers costs points; else On: it earns them

// A game may start at any Level, and with garbage in every row the Board allows (the Board,
// a layer above, checks that this is its own count).
inline constexpr uint8_t kHighestStartLevel = kHighestLevel;
inline constexpr uint8_t kHighestStartHeight = 23;

// One makes the freeze free and lets the game go on around a frozen piece, the other turns
// Tab into a plain pause. Set for the whole run; nothing clears them again.
extern uint8_t FreeFreezeSwitch;
extern uint8_t PlainPauseSwitch;
