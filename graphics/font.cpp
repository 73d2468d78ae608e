// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/font.h"

#include <cstring>

#include "graphics/screen.h"
#include "platform/dos.h"
#include "platform/memory.h"

Font GameFont;

namespace {

constexpr uint8_t kEndCode = 255;
constexpr size_t kHeaderBytes = sizeof(Glyph);

const Glyph* GlyphOf(char c, const Font& f) { return f.glyphs[static_cast<uint8_t>(c)]; }

}  // namespace

void LoadFont(const uint8_t* packed, Font& f) {
  std::memset(&f, 0, sizeof f);
  f.height = *packed++;
  while (packed[0] != kEndCode) {
    const size_t bytes = kHeaderBytes + packed[2];
    void* block = platform::GetMem(bytes);
    if (block == nullptr) {
      PrintMessage("Not enough memory for the font.");
      platform::ExitProgram(0);
    }
    std::memcpy(block, packed, bytes);
    // A code given twice takes its later record; the earlier block goes back to the heap.
    if (Glyph* earlier = f.glyphs[packed[0]]) platform::FreeMem(earlier, kHeaderBytes + earlier->length);
    f.glyphs[packed[0]] = static_cast<Glyph*>(block);
    packed += bytes;
  }
}

void FreeFont(Font& f) {
  for (Glyph* g : f.glyphs) {
    if (g != nullptr) platform::FreeMem(g, kHeaderBytes + g->length);
  }
}

void DrawGlyph(uint16_t x, uint16_t y, uint8_t width, uint8_t height, const uint8_t* data,
               uint8_t colour1, uint8_t colour2) {
  uint8_t* row = platform::FrameBuffer() + static_cast<uint16_t>(y * kScreenWidth + x);
  size_t written = 0;
  int shift = 0;
  for (uint8_t r = 0; r < height; ++r) {
    for (uint8_t c = 0; c < width; ++c) {
      const uint8_t value = (*data >> shift) & 3;
      if (value != 0) {
        row[c] = value == 1 ? colour1 : colour2;
        ++written;
      }
      shift += 2;
      if (shift == 8) {
        shift = 0;
        ++data;
      }
    }
    row += kScreenWidth;
  }
  platform::PayVideoWrites(written);
}

void DrawText(uint16_t x, uint16_t y, std::string_view s, uint8_t colour1, uint8_t colour2,
              const Font& f) {
  for (char c : s) {
    const Glyph* g = GlyphOf(c, f);
    if (g == nullptr) continue;
    DrawGlyph(x, y, g->width, f.height, g->Data(), colour1, colour2);
    x = static_cast<uint16_t>(x + g->width);
  }
}

void DrawTextWithin(uint16_t x, uint16_t y, std::string_view s, uint16_t limit, uint8_t colour1,
                    uint8_t colour2, const Font& f) {
  for (char c : s) {
    const Glyph* g = GlyphOf(c, f);
    if (g == nullptr) continue;
    if (x + g->width > limit) return;
    DrawGlyph(x, y, g->width, f.height, g->Data(), colour1, colour2);
    x = static_cast<uint16_t>(x + g->width);
  }
}

uint16_t TextWidth(std::string_view s, const Font& f) {
  uint16_t width = 0;
  for (char c : s) {
    const Glyph* g = GlyphOf(c, f);
    if (g != nullptr) width = static_cast<uint16_t>(width + g->width);
  }
  return width;
}
