// SPDX-License-Identifier: GPL-3.0-or-later
// Console key reads through the BIOS keyboard: extended keys read as 0, then their scan code.
#pragma once
#include <cstdint>

// The character Esc reads as: the key that leaves a screen.
inline constexpr uint8_t kEscKey = 27;

extern uint8_t PendingScanCode;

bool KeyWaiting();
uint8_t ReadConsoleKey();
void ClearPendingScanCode();
