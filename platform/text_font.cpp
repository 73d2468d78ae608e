// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_font.h"

#include <cstddef>
#include <iterator>
#include <string_view>

namespace platform {
namespace {

constexpr std::string_view kGlyphArt[] = {
#include "platform/text_font_glyphs.inc"
};

constexpr int kCodes = 256;
constexpr int kBandGlyphs = 8;
constexpr size_t kArtColumns = 9;  // eight pixels and a separating space
constexpr size_t kRowChars = kBandGlyphs * kArtColumns - 1;
static_assert(std::size(kGlyphArt) == kCodes / kBandGlyphs * kCharHeight,
              "32 bands of sixteen rows");

constexpr bool ArtIsWellFormed() {
  for (std::string_view row : kGlyphArt) {
    if (row.size() != kRowChars) return false;
    for (size_t i = 0; i < row.size(); ++i) {
      const bool separator = i % kArtColumns == kArtColumns - 1;
      if (separator ? row[i] != ' ' : row[i] != '#' && row[i] != '.') return false;
    }
  }
  return true;
}
static_assert(ArtIsWellFormed(), "each glyph row is eight of '#' and '.', glyphs one space apart");

using Font = std::array<std::array<uint8_t, kCharHeight>, kCodes>;

constexpr Font BuildFont() {
  Font font{};
  for (int code = 0; code < kCodes; ++code) {
    const size_t first_row = static_cast<size_t>(code / kBandGlyphs) * kCharHeight;
    const size_t column = static_cast<size_t>(code % kBandGlyphs) * kArtColumns;
    for (int y = 0; y < kCharHeight; ++y) {
      const std::string_view row = kGlyphArt[first_row + y];
      uint8_t bits = 0;
      for (int x = 0; x < 8; ++x) {
        if (row[column + x] == '#') bits = static_cast<uint8_t>(bits | (0x80 >> x));
      }
      font[code][y] = bits;
    }
  }
  return font;
}

constexpr Font kFont = BuildFont();

}  // namespace

const std::array<uint8_t, kCharHeight>& GlyphRows(uint8_t code) { return kFont[code]; }

}  // namespace platform
