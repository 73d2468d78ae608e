#include "mouse/mouse_service.h"

uint8_t MousePresent = 0;
uint8_t MouseClicked = 0;
