// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pointer_overlay.h"

#include <cstddef>
#include <cstdint>

#include "platform/pc.h"

namespace platform {
namespace {

constexpr int kPointerSize = 16;

void ApplyMasks(RgbImage& image, int screen_x, int screen_y, bool keep, bool invert) {
  const uint8_t and_mask = keep ? 0xFF : 0x00;
  const uint8_t xor_mask = invert ? 0xFF : 0x00;
  const int x0 = screen_x * image.width / kMode13Width;
  const int x1 = (screen_x + 1) * image.width / kMode13Width;
  const int y0 = screen_y * image.height / kMode13Height;
  const int y1 = (screen_y + 1) * image.height / kMode13Height;
  for (int y = y0; y < y1; ++y) {
    uint8_t* pixel = image.rgb.data() + (static_cast<size_t>(y) * image.width + x0) * 3;
    for (int i = 0; i < (x1 - x0) * 3; ++i) pixel[i] = static_cast<uint8_t>((pixel[i] & and_mask) ^ xor_mask);
  }
}

}  // namespace

void DrawPointer(const MouseDriver& mouse, RgbImage& image) {
  if (!mouse.pointer_visible()) return;
  const MouseDriver::PointerShape& shape = mouse.shape();
  const int left = mouse.pointer_x() - mouse.hot_x();
  const int top = mouse.pointer_y() - mouse.hot_y();
  for (int row = 0; row < kPointerSize; ++row) {
    const int y = top + row;
    if (y < 0 || y >= kMode13Height) continue;
    for (int column = 0; column < kPointerSize; ++column) {
      const int x = left + column;
      if (x < 0 || x >= kMode13Width) continue;
      const int bit = 15 - column;
      ApplyMasks(image, x, y, (shape[row] >> bit) & 1, (shape[kPointerSize + row] >> bit) & 1);
    }
  }
}

}  // namespace platform
