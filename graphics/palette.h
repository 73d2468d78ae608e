// SPDX-License-Identifier: GPL-3.0-or-later
// The 256 colours of the DAC: loading a palette through the video BIOS, and the halving fade
// that every change of screen goes through.
#pragma once
#include <array>
#include <cstdint>

// 256 entries of red, green and blue, each a 6-bit DAC value.
using Palette = std::array<uint8_t, 768>;

// All black; the screens are drawn behind it and faded in from it.
extern Palette BlackPalette;

void SetDacBlock(uint16_t first, uint16_t count, const uint8_t* data);
void SetPalette(const Palette& p);
// The steps of every fade between two screens.
inline constexpr uint8_t kFadeSteps = 7;

// Sets the DAC `steps` times, each setting halfway from the last towards `to`, the last one
// exactly `to`; `from` itself is never set.
void FadePalette(const Palette& from, const Palette& to, uint8_t steps);
