// The hidden switches of the command line, which change how a game plays.
#pragma once
#include <cstdint>

extern uint8_t FreeFreezeSwitch;
extern uint8_t PlainPauseSwitch;
