// The options a game is played with: the title screen's and the hidden switches.
#pragma once
#include <cstdint>

// The options of the title screen and the hidden switches of the command line.
extern uint8_t StartLevel;   // 0..9
extern uint8_t StartHeight;  // 0..23 garbage rows
extern uint8_t CrushMode;    // 0 Off: crushing walkers costs points; else On: it earns them
extern uint8_t FreeFreezeSwitch;
extern uint8_t PlainPauseSwitch;
