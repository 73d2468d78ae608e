// SPDX-License-Identifier: GPL-3.0-or-later
// At their defaults until the score file is read and the command line scanned.
#include "common/game_options.h"

uint8_t StartLevel = 0;
uint8_t StartHeight = 0;
uint8_t CrushMode = 0;
uint8_t FreeFreezeSwitch = 0;
uint8_t PlainPauseSwitch = 0;
