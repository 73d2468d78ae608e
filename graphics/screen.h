// SPDX-License-Identifier: GPL-3.0-or-later
// The lowest layer of the graphics: the video start-up and the way back to the console, and
// the four primitives that write straight into the mode 13h frame buffer.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/pc.h"

// The mode 13h screen every picture is drawn on.
inline constexpr uint16_t kScreenWidth = platform::kMode13Width;
inline constexpr uint16_t kScreenHeight = platform::kMode13Height;

extern uint8_t StartVideoMode;

void CheckVideoCard();
void SetGraphicsMode();
// The BIOS's 80 x 25 colour text mode, its page at B800h.
void SetTextMode();
void PrintMessage(std::string_view text);

void PutPixel(uint16_t x, uint16_t y, uint8_t colour);
void DrawLine(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour);
void FillBox(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour);
void MoveBlock(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t up, uint16_t down,
               uint16_t right, uint16_t left);
