// SPDX-License-Identifier: GPL-3.0-or-later
// What the monitor shows: mode 13h's 320 x 200 through the DAC, or the 80 x 25 text page
// with the character generator, as 8-bit RGB.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

class Video;

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width x height x 3
};

// 320 x 200 in mode 13h, 720 x 400 (9 x 16 cells) in text mode.
void RenderDisplay(const Video& video, RgbImage& out);
// In mode 13h, into an `out` already 320 x 200: only the rows marked in `rows` (one byte a row).
void RenderGraphicsRows(const Video& video, const std::vector<uint8_t>& rows, RgbImage& out);

// A 6-bit DAC component widened to 8 bits, rounding.
constexpr uint8_t WidenDac(uint8_t c) { return static_cast<uint8_t>((c * 255 + 31) / 63); }

}  // namespace platform
