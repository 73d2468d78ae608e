// SPDX-License-Identifier: GPL-3.0-or-later
// The game's clock: TickCount, advanced 18.2 times a second by the program's own timer handler.
#pragma once
#include <cstdint>

#include "platform/cpu.h"

// The timer's interrupt: the game tick's and, for the length of a sample, the sample player's.
inline constexpr uint8_t kTimerInterrupt = 8;

extern uint16_t TickCount;
// The odd ticks pace the animations, about nine times a second.
inline bool TickIsOdd() { return (TickCount & 1) != 0; }

void GameTickHandler();
void SetTimerRate(uint16_t hz);

// Start-up puts the game tick on INT 8, also for after every sample; exit puts back what was
// there before.
void InstallGameTick();
void RemoveGameTick();
