// Off until the command line turns them on.
#include "play/game_services.h"

uint8_t FreeFreezeSwitch = 0;
uint8_t PlainPauseSwitch = 0;
