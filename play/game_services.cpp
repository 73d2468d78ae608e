// The options a game is played with, at their defaults until the title screen sets them.
#include "play/game_services.h"

uint8_t StartLevel = 0;
uint8_t StartHeight = 0;
uint8_t CrushMode = 0;
