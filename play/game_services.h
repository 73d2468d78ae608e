// What a game asks of the modules around it: the options it is played with, the sounds and
// the boss screen.
#pragma once
#include <cstdint>

#include "assets/sample.h"
#include "playfield/board.h"

// The options of the title screen and the hidden switches of the command line.
extern uint8_t StartLevel;   // 0..9
extern uint8_t StartHeight;  // 0..23 garbage rows
extern uint8_t CrushMode;    // 0 Off: crushing walkers costs points; else On: it earns them
extern uint8_t FreeFreezeSwitch;
extern uint8_t PlainPauseSwitch;

// The sample player: each sound is played to its end before the game goes on.
void PlaySampleAndWait(const Sample& s);
void PlaySampleAnimated(const Sample& s, bool step_walkers);
// Waits n ticks, stepping the panel icon (and the walkers when asked) on each odd one.
void WaitTicks(uint16_t n, bool step_walkers);

// Tab: the boss screen, or the plain pause with the hidden switch.
void ShowBossScreen();
void PlainPause();
