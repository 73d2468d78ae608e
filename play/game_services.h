// What a game asks of the modules around it: the options it is played with and the game-over
// step.
#pragma once
#include <cstdint>

#include "playfield/board.h"

// The options of the title screen and the hidden switches of the command line.
extern uint8_t StartLevel;   // 0..9
extern uint8_t StartHeight;  // 0..23 garbage rows
extern uint8_t CrushMode;    // 0 Off: crushing walkers costs points; else On: it earns them
extern uint8_t FreeFreezeSwitch;
extern uint8_t PlainPauseSwitch;

// The end of a game: the keyboard handler goes, the board fills, the score is entered.
void GameOverStep();
