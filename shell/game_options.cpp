// At their defaults until the score file is read.
#include "shell/game_options.h"

uint8_t StartLevel = 0;
uint8_t StartHeight = 0;
uint8_t CrushMode = 0;
