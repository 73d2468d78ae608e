// The character generator of text mode: code page 437 shapes in 8 x 16 cells, drawn by us;
// a ninth column repeats the eighth for the line-drawing codes C0h..DFh, as a VGA does.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kCharWidth = 9;
inline constexpr int kCharHeight = 16;

// Sixteen rows, bit 7 the leftmost pixel.
const std::array<uint8_t, kCharHeight>& GlyphRows(uint8_t code);
// Whether pixel column 8 repeats column 7 for this code.
constexpr bool ExtendsNinthColumn(uint8_t code) { return code >= 0xC0 && code <= 0xDF; }

}  // namespace platform
