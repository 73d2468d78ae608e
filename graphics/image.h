// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures as the game stores them, and the four ways to put them on the screen or take them
// from it: opaque, with index 0 transparent, as a one-colour silhouette, and grabbed back.
#pragma once
#include <cstdint>

// An Image is one block of bytes: width and height as little-endian words, then width x height
// palette indices row after row. Only the header is declared; the pixels follow it in the same
// block, which is why Images are passed by reference and never copied.
struct Image {
  uint8_t header[4];

  uint16_t Width() const { return static_cast<uint16_t>(header[0] | header[1] << 8); }
  uint16_t Height() const { return static_cast<uint16_t>(header[2] | header[3] << 8); }
  const uint8_t* Pixels() const { return reinterpret_cast<const uint8_t*>(this) + sizeof header; }
  uint8_t* Pixels() { return reinterpret_cast<uint8_t*>(this) + sizeof header; }
};
static_assert(sizeof(Image) == 4);

uint16_t ImageSize(uint16_t w, uint16_t h);
void PutImage(uint16_t x, uint16_t y, bool transparent, const Image& img);
void PutSilhouette(uint16_t x, uint16_t y, uint8_t colour, const Image& img);
// img is a block of at least ImageSize(w, h) bytes; its header is written after the pixels.
void GetImage(uint16_t x, uint16_t y, uint16_t w, uint16_t h, Image& img);
