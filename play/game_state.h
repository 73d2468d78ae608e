// SPDX-License-Identifier: GPL-3.0-or-later
// The counters of the game in progress, as its score-table entry will hold them.
#pragma once
#include <cstdint>

extern int32_t Score;           // never clamped: it can go below zero
extern uint8_t Level;           // 0..9
extern uint16_t Lines;
extern uint16_t CrushedCount;
