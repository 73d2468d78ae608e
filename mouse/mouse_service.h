// The program's service over the mouse driver: presence, the pointer, the position, and a
// click flag raised by the driver's call of the event handler.
#pragma once
#include <cstdint>

extern uint8_t MousePresent;  // the last reset found a driver
extern uint8_t MouseClicked;  // raised by the event handler; cleared wherever clicks are consumed
