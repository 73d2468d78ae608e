// The options a game is played with: the title screen's.
#pragma once
#include <cstdint>

// The options of the title screen.
extern uint8_t StartLevel;   // 0..9
extern uint8_t StartHeight;  // 0..23 garbage rows
extern uint8_t CrushMode;    // 0 Off: crushing walkers costs points; else On: it earns them
