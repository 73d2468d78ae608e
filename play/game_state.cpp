// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/game_state.h"

int32_t Score = 0;
uint8_t Level = 0;
uint16_t Lines = 0;
uint16_t CrushedCount = 0;
