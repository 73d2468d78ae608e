// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard during a game: an INT 9 handler of the program's own turns the raw key presses
// and releases into play flags, which the play loop polls and clears.
#pragma once
#include <cstdint>

#include "platform/cpu.h"

// The play flags: single bytes, 0 or 1.
extern uint8_t MoveLeft;
extern uint8_t MoveRight;
extern uint8_t TurnPiece;
extern uint8_t DropPiece;
extern uint8_t QuitRequest;
extern uint8_t Frozen;
extern uint8_t BossRequest;
extern uint8_t FreezeCharge;
// The game's presses of Left, Right, Up, Enter, Space and Down, the keyboard's repeats included.
extern uint32_t KeyPresses;

// Keeps the INT 9 vector in force at start-up; the other two switch between it and a handler.
void SaveKeyboardVector();
void InstallKeyboardHandler(platform::InterruptHandler handler);
void RestoreKeyboardVector();
// True while INT 9 is not the vector kept at start-up.
bool KeyboardVectorChanged();

void PlayKeyboardHandler();
