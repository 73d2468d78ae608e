// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/pointer_art.h"

#include "assets/generator/art_files.h"

namespace {

constexpr int kPointerSize = 16;
constexpr uint8_t kClear = 0, kWhite = 2;  // and 1, black, in neither mask

void PutWord(std::vector<uint8_t>& bytes, int index, uint16_t word) {
  bytes[2 * index] = static_cast<uint8_t>(word & 0xFF);
  bytes[2 * index + 1] = static_cast<uint8_t>(word >> 8);
}

}  // namespace

std::vector<uint8_t> PointerMasks(const Canvas& grid, const std::string& name) {
  if (grid.width != kPointerSize || grid.height != kPointerSize) Fail(name, "a pointer is 16 x 16");
  std::vector<uint8_t> bytes(4 * kPointerSize);
  for (int row = 0; row < kPointerSize; ++row) {
    uint16_t screen = 0, pointer = 0;
    for (int column = 0; column < kPointerSize; ++column) {
      const uint8_t look = grid.At(column, row);
      if (look > kWhite) Fail(name, "a pointer pixel is clear, black or white");
      const auto bit = static_cast<uint16_t>(1u << (15 - column));
      if (look == kClear) screen |= bit;
      if (look == kWhite) pointer |= bit;
    }
    PutWord(bytes, row, screen);
    PutWord(bytes, kPointerSize + row, pointer);
  }
  return bytes;
}
