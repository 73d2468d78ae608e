// What a game asks of the modules around it: the options it is played with and the boss
// screen.
#pragma once
#include <cstdint>

// The options of the title screen and the hidden switches of the command line.
extern uint8_t StartLevel;   // 0..9
extern uint8_t StartHeight;  // 0..23 garbage rows
extern uint8_t CrushMode;    // 0 Off: crushing walkers costs points; else On: it earns them
extern uint8_t FreeFreezeSwitch;
extern uint8_t PlainPauseSwitch;

// Tab: the boss screen, or the plain pause with the hidden switch.
void ShowBossScreen();
void PlainPause();
