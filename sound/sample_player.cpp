#include "sound/sample_player.h"

uint8_t SoundOn = 1;
uint8_t Playing = 0;
