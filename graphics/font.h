// SPDX-License-Identifier: GPL-3.0-or-later
// The proportional font of the graphics screens: its packed resource of 2-bit glyphs unpacked
// into heap blocks at start-up, drawing a glyph or a string in two colours, and measuring one.
#pragma once
#include <cstdint>
#include <string_view>

// One glyph as the resource stores it: code, width (also the pen advance), the number of data
// bytes, then the pixels at two bits each, four to a byte from bits 0-1 up, rows running on
// without padding. Only the header is declared; the data follows it in the same block.
struct Glyph {
  uint8_t code;
  uint8_t width;
  uint8_t length;

  const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(this) + 3; }
};
static_assert(sizeof(Glyph) == 3);

struct Font {
  uint8_t height;
  Glyph* glyphs[256];  // by character code; null where the font has no glyph
};

extern Font GameFont;

// `packed`: the height byte, then glyph records, ended by a record header with code 255.
void LoadFont(const uint8_t* packed, Font& f);
void FreeFont(Font& f);
// Pixel value 0 leaves the screen, 1 draws colour1, 2 and 3 draw colour2.
void DrawGlyph(uint16_t x, uint16_t y, uint8_t width, uint8_t height, const uint8_t* data,
               uint8_t colour1, uint8_t colour2);
// Characters without a glyph draw nothing and take no room.
void DrawText(uint16_t x, uint16_t y, std::string_view s, uint8_t colour1, uint8_t colour2,
              const Font& f);
uint16_t TextWidth(std::string_view s, const Font& f);
// As DrawText, but only the leading characters whose glyphs end before x = `limit`: a text that
// comes from outside stays inside its box, however wide its letters.
void DrawTextWithin(uint16_t x, uint16_t y, std::string_view s, uint16_t limit, uint8_t colour1,
                    uint8_t colour2, const Font& f);
