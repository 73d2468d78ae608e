// SPDX-License-Identifier: GPL-3.0-or-later
// An indexed picture being drawn by the generator, with the few strokes the drawing programs
// need.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Canvas(int w, int h, uint8_t background = 0) : width(w), height(h), pixels(w * h, background) {}

  uint8_t At(int x, int y) const { return pixels[y * width + x]; }
  // Points off the canvas are ignored, so the drawing programs can be careless at the edges.
  void Set(int x, int y, uint8_t colour);
  // Both corners included.
  void Fill(int x1, int y1, int x2, int y2, uint8_t colour);
  void Line(int x1, int y1, int x2, int y2, uint8_t colour);
  // A one-pixel frame: top and left in `light`, bottom and right in `dark`.
  void Bevel(int x1, int y1, int x2, int y2, uint8_t light, uint8_t dark);
  void Disc(int cx, int cy, int r, uint8_t colour);
  // Copies `from` with its top-left at (x, y); index 0 of `from` leaves the canvas.
  void Put(int x, int y, const Canvas& from);
  // The same picture flipped left to right.
  Canvas Mirrored() const;
  // Every pixel as a `scale` x `scale` square.
  Canvas Scaled(int scale) const;
  Canvas Cropped(int x, int y, int w, int h) const;
};
