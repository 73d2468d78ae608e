// SPDX-License-Identifier: GPL-3.0-or-later
// The buttons of the title screen that a click can press: a singly linked list of rectangles,
// each with the command it stands for, and the look that shows a button up or down.
#pragma once
#include <cstdint>

// What a key or a click on the title screen asks for.
enum TitleCommand : uint8_t {
  kNoCommand = 0,
  kToggleCrushMode = 1,
  kStartLevelUp = 2,
  kStartLevelDown = 3,
  kStartHeightUp = 4,
  kStartHeightDown = 5,
  kEditName = 6,
  kStartGame = 7,
  kLeaveProgram = 8,
};

struct HotSpot {
  uint8_t X, Y;
  uint8_t Width, Height;  // one less than the size in pixels
  uint8_t Command;
  bool Raised;
  HotSpot* Next;
};

// The title screen's buttons, from start-up to exit.
extern HotSpot* TitleButtons;

// A heap block; null when the heap has no room for it.
HotSpot* NewHotSpot(uint8_t command, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, HotSpot* next);
// Edges included; a point left of or above the rectangle wraps round and misses.
bool HotSpotHit(uint16_t x, uint16_t y, const HotSpot& spot);
// The command of the first button of the list under the point, kNoCommand where there is none.
uint8_t HotSpotAt(uint16_t x, uint16_t y, const HotSpot* list);
HotSpot* FindHotSpot(uint8_t command, HotSpot* list);
// Moves the button's face a pixel and redraws its bevel, lit from the other side.
void ToggleButtonLook(HotSpot& spot);
void FreeHotSpots(HotSpot* list);

// The seven buttons of the title picture, the CrushMode toggle at the head, the start button
// last.
HotSpot* BuildTitleButtons();
