// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/font_art.h"

namespace {

const SourceGlyph* Find(const SourceFont& font, char c) {
  const SourceGlyph* found = nullptr;
  for (const SourceGlyph& g : font.glyphs) {
    if (g.code == static_cast<uint8_t>(c)) found = &g;
  }
  return found;
}

}  // namespace

std::vector<uint8_t> PackFont(const SourceFont& font) {
  std::vector<uint8_t> packed{static_cast<uint8_t>(font.height)};
  for (const SourceGlyph& g : font.glyphs) {
    const size_t length = (g.cells.size() + 3) / 4;
    packed.push_back(g.code);
    packed.push_back(static_cast<uint8_t>(g.width));
    packed.push_back(static_cast<uint8_t>(length));
    std::vector<uint8_t> data(length, 0);
    for (size_t i = 0; i < g.cells.size(); ++i) data[i / 4] |= static_cast<uint8_t>(g.cells[i] << (2 * (i % 4)));
    packed.insert(packed.end(), data.begin(), data.end());
  }
  packed.insert(packed.end(), {255, 0, 0});
  return packed;
}

int TextWidth(const SourceFont& font, const std::string& text) {
  int width = 0;
  for (char c : text) {
    if (const SourceGlyph* g = Find(font, c)) width += g->width;
  }
  return width;
}

void Letter(Canvas& canvas, int x, int y, const std::string& text, const SourceFont& font,
            uint8_t colour1, uint8_t colour2, int scale) {
  for (char c : text) {
    const SourceGlyph* g = Find(font, c);
    if (g == nullptr) continue;
    for (int r = 0; r < font.height; ++r) {
      for (int col = 0; col < g->width; ++col) {
        const uint8_t v = g->cells[r * g->width + col];
        if (v == 0) continue;
        const int px = x + col * scale, py = y + r * scale;
        canvas.Fill(px, py, px + scale - 1, py + scale - 1, v == 1 ? colour1 : colour2);
      }
    }
    x += g->width * scale;
  }
}
