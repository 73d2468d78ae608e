#include "graphics/image.h"

#include "graphics/screen.h"
#include "platform/memory.h"

namespace {

// The one loop behind every blit: the step sees the screen byte and the image pixel of each
// position. Offsets are words within the video segment, and the row counter is a byte, as the
// pictures are never taller than 255 rows.
template <typename PixelStep>
void EachPixel(uint16_t x, uint16_t y, uint16_t width, uint16_t height, PixelStep step) {
  uint8_t* screen = platform::FrameBuffer();
  uint16_t row = static_cast<uint16_t>(y * kScreenWidth + x);
  uint16_t i = 0;
  for (uint8_t r = 0; r < static_cast<uint8_t>(height); ++r) {
    for (uint16_t c = 0; c < width; ++c) step(screen[static_cast<uint16_t>(row + c)], i++);
    row = static_cast<uint16_t>(row + kScreenWidth);
  }
}

}  // namespace

uint16_t ImageSize(uint16_t w, uint16_t h) { return static_cast<uint16_t>(w * h + 4); }

void PutImage(uint16_t x, uint16_t y, bool transparent, const Image& img) {
  const uint8_t* pixels = img.Pixels();
  if (transparent) {
    EachPixel(x, y, img.Width(), img.Height(), [pixels](uint8_t& screen, uint16_t i) {
      if (pixels[i] != 0) screen = pixels[i];
    });
  } else {
    EachPixel(x, y, img.Width(), img.Height(),
              [pixels](uint8_t& screen, uint16_t i) { screen = pixels[i]; });
  }
}

void PutSilhouette(uint16_t x, uint16_t y, uint8_t colour, const Image& img) {
  const uint8_t* pixels = img.Pixels();
  EachPixel(x, y, img.Width(), img.Height(), [pixels, colour](uint8_t& screen, uint16_t i) {
    if (pixels[i] != 0) screen = colour;
  });
}

void GetImage(uint16_t x, uint16_t y, uint16_t w, uint16_t h, Image& img) {
  uint8_t* pixels = img.Pixels();
  EachPixel(x, y, w, h, [pixels](uint8_t& screen, uint16_t i) { pixels[i] = screen; });
  img.header[0] = static_cast<uint8_t>(w);
  img.header[1] = static_cast<uint8_t>(w >> 8);
  img.header[2] = static_cast<uint8_t>(h);
  img.header[3] = static_cast<uint8_t>(h >> 8);
}
