// SPDX-License-Identifier: GPL-3.0-or-later
// The title phase between games: the title screen with its options, name and buttons, and the
// high-score table taking turns with it while the player does nothing.
#pragma once
#include <cstdint>

// Whether the title screen must be drawn the next time it comes up.
extern bool TitleRedraw;
// TickCount of the last input, the last noticed pointer movement, or the screen coming up.
extern uint16_t LastActivity;
// The pointer where it was last noticed, driver units.
extern uint16_t RememberedMouseX;
extern uint16_t RememberedMouseY;

// The ticks without input after which the other screen takes over: the 546th.
inline constexpr uint16_t kIdleTicks = 545;

// Returns when a game is to start, or with QuitFlag set when the player leaves.
void TitlePhase();
// The TitleCommand of a console key; `scan_code` counts only for an extended key (0).
uint8_t CommandForKey(uint8_t key, uint8_t scan_code);
