// The game's clock: TickCount, advanced 18.2 times a second by the program's own timer handler.
#pragma once
#include <cstdint>

#include "platform/cpu.h"

extern uint16_t TickCount;

void GameTickHandler();
void SetTimerRate(uint16_t hz);

// Start-up puts the game tick on INT 8, also for after every sample; exit puts back what was
// there before.
void InstallGameTick();
void RemoveGameTick();
