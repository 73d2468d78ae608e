// SPDX-License-Identifier: GPL-3.0-or-later
// Busy waits in milliseconds, calibrated once against the BIOS tick.
#pragma once
#include <cstdint>

extern uint16_t LoopsPerMs;

void CalibrateDelay();
void DelayMs(uint16_t ms);
