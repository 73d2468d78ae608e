// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/palette.h"

#include <cstddef>

#include "platform/cpu.h"

Palette BlackPalette{};

void SetDacBlock(uint16_t first, uint16_t count, const uint8_t* data) {
  platform::Registers r;
  r.ax = 0x1012;
  r.bx = first;
  r.cx = count;
  r.data = data;
  platform::Interrupt(0x10, r);
}

void SetPalette(const Palette& p) { SetDacBlock(0, 256, p.data()); }

void FadePalette(const Palette& from, const Palette& to, uint8_t steps) {
  Palette work = from;
  for (int step = 1; step < steps; ++step) {
    for (std::size_t i = 0; i < work.size(); ++i) {
      work[i] = static_cast<uint8_t>((to[i] + work[i]) / 2);
    }
    SetPalette(work);
  }
  SetPalette(to);
}
