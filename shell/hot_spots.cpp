// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/hot_spots.h"

#include <cstddef>
#include <iterator>
#include <new>

#include "graphics/screen.h"
#include "platform/dos.h"

HotSpot* TitleButtons = nullptr;

namespace {

struct ButtonPlace {
  uint8_t command;
  uint8_t x1, y1, x2, y2;
};

// Head first; no two overlap.
constexpr ButtonPlace kTitleButtonPlaces[] = {
    {kToggleCrushMode, 7, 98, 25, 110},  {kStartLevelDown, 86, 98, 99, 110},
    {kStartLevelUp, 101, 98, 114, 110},  {kStartHeightUp, 174, 98, 187, 110},
    {kStartHeightDown, 174, 112, 187, 124}, {kLeaveProgram, 184, 59, 202, 71},
    {kStartGame, 4, 60, 28, 83},
};

// Light falls from the top left: a raised button is lit there, a pressed one below.
constexpr uint8_t kPressedTopLeft = 26;
constexpr uint8_t kPressedBottomRight = 28;
constexpr uint8_t kRaisedTopLeft = 30;
constexpr uint8_t kRaisedBottomRight = 26;

// The four corner pixels of the rectangle stay as they are.
void DrawBevel(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint8_t top_left, uint8_t bottom_right) {
  DrawLine(x, y + 1, x, y + h - 1, top_left);
  PutPixel(x + 1, y + 1, top_left);
  PutPixel(x + 1, y + h - 1, top_left);
  DrawLine(x + 1, y, x + w - 1, y, top_left);
  DrawLine(x + w, y + 1, x + w, y + h - 1, bottom_right);
  PutPixel(x + w - 1, y + 1, bottom_right);
  PutPixel(x + w - 1, y + h - 1, bottom_right);
  DrawLine(x + 1, y + h, x + w - 1, y + h, bottom_right);
}

}  // namespace

HotSpot* NewHotSpot(uint8_t command, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, HotSpot* next) {
  void* block = platform::GetMem(sizeof(HotSpot));
  if (block == nullptr) return nullptr;
  return new (block) HotSpot{x1,      y1, static_cast<uint8_t>(x2 - x1), static_cast<uint8_t>(y2 - y1),
                             command, true, next};
}

bool HotSpotHit(uint16_t x, uint16_t y, const HotSpot& spot) {
  return static_cast<uint16_t>(x - spot.X) <= spot.Width && static_cast<uint16_t>(y - spot.Y) <= spot.Height;
}

uint8_t HotSpotAt(uint16_t x, uint16_t y, const HotSpot* list) {
  for (const HotSpot* spot = list; spot != nullptr; spot = spot->Next) {
    if (HotSpotHit(x, y, *spot)) return spot->Command;
  }
  return kNoCommand;
}

HotSpot* FindHotSpot(uint8_t command, HotSpot* list) {
  for (HotSpot* spot = list; spot != nullptr; spot = spot->Next) {
    if (spot->Command == command) return spot;
  }
  return nullptr;
}

void ToggleButtonLook(HotSpot& spot) {
  const uint16_t x = spot.X, y = spot.Y, w = spot.Width, h = spot.Height;
  if (spot.Raised) {
    MoveBlock(x + 2, y + 2, x + w - 2, y + h - 2, 0, 1, 1, 0);
    DrawBevel(x, y, w, h, kPressedTopLeft, kPressedBottomRight);
  } else {
    MoveBlock(x + 2, y + 2, x + w - 2, y + h - 2, 1, 0, 0, 1);
    DrawBevel(x, y, w, h, kRaisedTopLeft, kRaisedBottomRight);
  }
  spot.Raised = !spot.Raised;
}

void FreeHotSpots(HotSpot* list) {
  while (list != nullptr) {
    HotSpot* next = list->Next;
    platform::FreeMem(list, sizeof(HotSpot));
    list = next;
  }
}

// Built from the last row to the first, each in front of the one made before it; a button the
// heap has no room for is left out.
HotSpot* BuildTitleButtons() {
  HotSpot* list = nullptr;
  for (size_t i = std::size(kTitleButtonPlaces); i-- > 0;) {
    const ButtonPlace& p = kTitleButtonPlaces[i];
    if (HotSpot* spot = NewHotSpot(p.command, p.x1, p.y1, p.x2, p.y2, list)) list = spot;
  }
  return list;
}
