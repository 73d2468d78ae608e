// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse pointer, from its character grid to the driver's pointer format.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "assets/generator/canvas.h"

// A 16 x 16 grid of 0 (the screen shows through), 1 (black) and 2 (white) as 64 bytes:
// 16 screen-mask words, then 16 pointer-mask words, a row a word from the top, bit 15 the
// leftmost pixel, each word low byte first.
std::vector<uint8_t> PointerMasks(const Canvas& grid, const std::string& name);
