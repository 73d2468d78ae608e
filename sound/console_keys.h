// Console key reads through the BIOS keyboard: extended keys read as 0, then their scan code.
#pragma once
#include <cstdint>

extern uint8_t PendingScanCode;

bool KeyWaiting();
uint8_t ReadConsoleKey();
void ClearPendingScanCode();
