// SPDX-License-Identifier: GPL-3.0-or-later
// The character generator of text mode: code page 437 shapes in 8 x 16 cells, drawn by us;
// a ninth column repeats the eighth for the line-drawing codes C0h..DFh, as a VGA does.
// Every one of the 256 codes has its code page 437 shape (00h, 20h and FFh are blank).
// Czech text written in the Kamenický encoding shows the code page 437 letters that share
// its codes (č at 87h shows as ç, ř at A9h as ⌐): the generator holds one character set,
// as the VGA's own ROM font does.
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
