// SPDX-License-Identifier: GPL-3.0-or-later
// The program's service over the mouse driver: presence, the pointer, the position, and a
// click flag raised by the driver's call of the event handler.
#pragma once
#include <cstdint>

#include "platform/cpu.h"

extern uint8_t MousePresent;  // the last reset found a driver
extern uint8_t MouseClicked;  // raised by the event handler; cleared wherever clicks are consumed
// The last event as the driver passed it: position in driver units and the buttons down.
extern uint16_t MouseEventX;
extern uint16_t MouseEventY;
extern uint16_t MouseEventButtons;
extern int16_t PointerShowCount;  // 0 after a reset, +1 a show, -1 a hide
// A reset then shows the driver a colour text mode where the BIOS says monochrome.
extern uint8_t MonoWorkaround;

void MouseReset();
void ShowPointer();
void HidePointer();
// Driver units; each makes its own call to the driver.
uint16_t MouseX();
uint16_t MouseY();
// The limits in either order.
void SetMouseRange(uint16_t x_min, uint16_t y_min, uint16_t x_max, uint16_t y_max);
// `shape`: 16 words of screen mask, then 16 of pointer mask.
void SetPointerShape(uint8_t hot_x, uint8_t hot_y, const uint8_t* shape);
void SetMouseHandler(uint16_t mask, platform::FarRoutine handler);
void InstallClickHandler(uint16_t mask);
// Called by the driver for each event the mask selects.
void MouseEventHandler(const platform::Registers& event);
// Does nothing without a mouse.
void SetPointerVisible(bool on);
void SetMonoWorkaround(bool on);

// Start-up: the reset that finds the driver, PointerArrow, and MouseServiceExit chained
// before the exit step already there, so that the driver is reset however the program ends.
void StartMouseService();
void MouseServiceExit();
