// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/image.h"

#include "graphics/screen.h"
#include "platform/memory.h"

namespace {

// The one loop behind every blit: the step sees the screen byte and the image pixel of each
// position, and tells whether it wrote the screen byte; the loop counts the bytes written.
// Offsets are words within the video segment, and the row counter is a byte, as the pictures
// are never taller than 255 rows.
template <typename PixelStep>
size_t EachPixel(uint16_t x, uint16_t y, uint16_t width, uint16_t height, PixelStep step) {
  uint8_t* screen = platform::FrameBuffer();
  uint16_t row = static_cast<uint16_t>(y * kScreenWidth + x);
  uint16_t i = 0;
  size_t written = 0;
  for (uint8_t r = 0; r < static_cast<uint8_t>(height); ++r) {
    for (uint16_t c = 0; c < width; ++c) {
      written += step(screen[static_cast<uint16_t>(row + c)], i++) ? 1 : 0;
    }
    row = static_cast<uint16_t>(row + kScreenWidth);
  }
  return written;
}

}  // namespace

uint16_t ImageSize(uint16_t w, uint16_t h) { return static_cast<uint16_t>(w * h + 4); }

void PutImage(uint16_t x, uint16_t y, bool transparent, const Image& img) {
  const uint8_t* pixels = img.Pixels();
  size_t written = 0;
  if (transparent) {
    written = EachPixel(x, y, img.Width(), img.Height(), [pixels](uint8_t& screen, uint16_t i) {
      if (pixels[i] == 0) return false;
      screen = pixels[i];
      return true;
    });
  } else {
    written = EachPixel(x, y, img.Width(), img.Height(), [pixels](uint8_t& screen, uint16_t i) {
      screen = pixels[i];
      return true;
    });
  }
  platform::PayVideoWrites(written);
}

void PutSilhouette(uint16_t x, uint16_t y, uint8_t colour, const Image& img) {
  const uint8_t* pixels = img.Pixels();
  const size_t written =
      EachPixel(x, y, img.Width(), img.Height(), [pixels, colour](uint8_t& screen, uint16_t i) {
        if (pixels[i] == 0) return false;
        screen = colour;
        return true;
      });
  platform::PayVideoWrites(written);
}

// Reading video memory writes none of it, so the grab costs nothing.
void GetImage(uint16_t x, uint16_t y, uint16_t w, uint16_t h, Image& img) {
  uint8_t* pixels = img.Pixels();
  EachPixel(x, y, w, h, [pixels](uint8_t& screen, uint16_t i) {
    pixels[i] = screen;
    return false;
  });
  img.header[0] = static_cast<uint8_t>(w);
  img.header[1] = static_cast<uint8_t>(w >> 8);
  img.header[2] = static_cast<uint8_t>(h);
  img.header[3] = static_cast<uint8_t>(h >> 8);
}
