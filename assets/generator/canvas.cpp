// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/canvas.h"

#include <algorithm>
#include <cstdlib>

void Canvas::Set(int x, int y, uint8_t colour) {
  if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * width + x] = colour;
}

void Canvas::Fill(int x1, int y1, int x2, int y2, uint8_t colour) {
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) Set(x, y, colour);
  }
}

void Canvas::Line(int x1, int y1, int x2, int y2, uint8_t colour) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Set(x1, y1, colour);
    if (x1 == x2 && y1 == y2) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Canvas::Bevel(int x1, int y1, int x2, int y2, uint8_t light, uint8_t dark) {
  Line(x1, y1, x2, y1, light);
  Line(x1, y1, x1, y2, light);
  Line(x2, y1 + 1, x2, y2, dark);
  Line(x1 + 1, y2, x2, y2, dark);
}

void Canvas::Disc(int cx, int cy, int r, uint8_t colour) {
  for (int y = -r; y <= r; ++y) {
    for (int x = -r; x <= r; ++x) {
      if (x * x + y * y <= r * r + r) Set(cx + x, cy + y, colour);
    }
  }
}

void Canvas::Put(int x, int y, const Canvas& from) {
  for (int r = 0; r < from.height; ++r) {
    for (int c = 0; c < from.width; ++c) {
      if (from.At(c, r) != 0) Set(x + c, y + r, from.At(c, r));
    }
  }
}

Canvas Canvas::Mirrored() const {
  Canvas out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out.Set(width - 1 - x, y, At(x, y));
  }
  return out;
}

Canvas Canvas::Scaled(int scale) const {
  Canvas out(width * scale, height * scale);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) out.Set(x, y, At(x / scale, y / scale));
  }
  return out;
}

Canvas Canvas::Cropped(int x, int y, int w, int h) const {
  Canvas out(w, h);
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) out.Set(c, r, At(x + c, y + r));
  }
  return out;
}
