// The game on the bare board: the options at their defaults.
#include "play/game_services.h"

uint8_t StartLevel = 0;
uint8_t StartHeight = 0;
uint8_t CrushMode = 0;
uint8_t FreeFreezeSwitch = 0;
uint8_t PlainPauseSwitch = 0;

void ShowBossScreen() {}
void PlainPause() {}
