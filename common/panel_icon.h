// SPDX-License-Identifier: GPL-3.0-or-later
// The little animated picture of the right-hand panel, which moves on while the game waits.
#pragma once
#include <cstdint>

// 0..4, the frame on show; it runs on from game to game.
extern uint8_t IconPhase;

// Moves to one of the four other frames at random and draws it.
void StepPanelIcon();
