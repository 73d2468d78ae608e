// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display.h"

#include <array>

#include "platform/pc.h"
#include "platform/text_font.h"
#include "platform/video.h"

namespace platform {
namespace {

constexpr int kTextWidth = kTextColumns * kCharWidth, kTextHeight = kTextRows * kCharHeight;

using Rgb = std::array<uint8_t, 3>;

void Resize(RgbImage& out, int width, int height) {
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<size_t>(width) * height * 3);
}

// Each glyph row as nine pixels, bit 8 leftmost, with the ninth column already decided.
using CellRows = std::array<std::array<uint16_t, kCharHeight>, 256>;

CellRows BuildCellRows() {
  CellRows rows{};
  for (int code = 0; code < 256; ++code) {
    const auto& glyph = GlyphRows(static_cast<uint8_t>(code));
    const bool extends = ExtendsNinthColumn(static_cast<uint8_t>(code));
    for (int y = 0; y < kCharHeight; ++y) {
      rows[code][y] = static_cast<uint16_t>(glyph[y] << 1 | (extends ? glyph[y] & 1 : 0));
    }
  }
  return rows;
}

const CellRows& NineColumnRows() {
  static const CellRows rows = BuildCellRows();
  return rows;
}

std::array<Rgb, 256> GraphicsPalette(const Video& video) {
  std::array<Rgb, 256> palette;
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) palette[i][c] = WidenDac(video.dac()[3 * i + c]);
  }
  return palette;
}

void RenderGraphicsRow(const std::array<Rgb, 256>& palette, const uint8_t* pixels, uint8_t* dst) {
  for (int x = 0; x < kMode13Width; ++x, dst += 3) {
    const Rgb& colour = palette[pixels[x]];
    dst[0] = colour[0];
    dst[1] = colour[1];
    dst[2] = colour[2];
  }
}

template <typename Wanted>
void RenderGraphicsWhere(const Video& video, Wanted wanted, RgbImage& out) {
  const std::array<Rgb, 256> palette = GraphicsPalette(video);
  for (int y = 0; y < kMode13Height; ++y) {
    if (!wanted(y)) continue;
    RenderGraphicsRow(palette, video.frame_buffer() + y * kMode13Width,
                      out.rgb.data() + static_cast<size_t>(y) * kMode13Width * 3);
  }
}

void RenderGraphics(const Video& video, RgbImage& out) {
  Resize(out, kMode13Width, kMode13Height);
  RenderGraphicsWhere(video, [](int) { return true; }, out);
}

void DrawCell(const std::array<uint16_t, kCharHeight>& rows, const Rgb& fg, const Rgb& bg,
              uint8_t* dst) {
  constexpr size_t kStride = static_cast<size_t>(kTextWidth) * 3;
  for (int y = 0; y < kCharHeight; ++y, dst += kStride) {
    uint8_t* p = dst;
    for (int bit = kCharWidth - 1; bit >= 0; --bit, p += 3) {
      const Rgb& colour = (rows[y] >> bit) & 1 ? fg : bg;
      p[0] = colour[0];
      p[1] = colour[1];
      p[2] = colour[2];
    }
  }
}

// Attribute bit 7 blinks, as the BIOS leaves it; this is the phase that shows the character.
void RenderText(const Video& video, RgbImage& out) {
  Resize(out, kTextWidth, kTextHeight);
  std::array<Rgb, 16> colours;
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) colours[i][c] = WidenDac(Video::TextColours()[3 * i + c]);
  }
  const CellRows& glyphs = NineColumnRows();
  const uint8_t* cell = video.text_page();
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column, cell += 2) {
      const uint8_t attribute = cell[1];
      uint8_t* dst = out.rgb.data() +
                     (static_cast<size_t>(row) * kCharHeight * kTextWidth + column * kCharWidth) * 3;
      DrawCell(glyphs[cell[0]], colours[attribute & 0x0F], colours[(attribute >> 4) & 0x07], dst);
    }
  }
}

}  // namespace

void RenderGraphicsRows(const Video& video, const std::vector<uint8_t>& rows, RgbImage& out) {
  RenderGraphicsWhere(video, [&rows](int y) { return rows[y] != 0; }, out);
}

void RenderDisplay(const Video& video, RgbImage& out) {
  if (video.graphics()) {
    RenderGraphics(video, out);
  } else {
    RenderText(video, out);
  }
}

}  // namespace platform
