#include "sound/sample_player.h"

uint8_t SoundOn = 1;
