// SPDX-License-Identifier: GPL-3.0-or-later
// Images that tests make: a block of their own holding the header, then the pixels.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/image.h"

namespace krablo_test {

inline std::vector<uint8_t> MakeImage(uint16_t w, uint16_t h, const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> block(std::max<size_t>(ImageSize(w, h), 4 + pixels.size()));
  block[0] = static_cast<uint8_t>(w);
  block[1] = static_cast<uint8_t>(w >> 8);
  block[2] = static_cast<uint8_t>(h);
  block[3] = static_cast<uint8_t>(h >> 8);
  std::copy(pixels.begin(), pixels.end(), block.begin() + 4);
  return block;
}

inline const Image& AsImage(const std::vector<uint8_t>& block) {
  return *reinterpret_cast<const Image*>(block.data());
}

}  // namespace krablo_test
