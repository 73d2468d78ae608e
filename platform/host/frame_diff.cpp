// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/frame_diff.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

struct Span {
  int first = 0, end = 0;  // changed columns [first, end); empty when first == end
};

Span ChangedColumns(const uint8_t* before, const uint8_t* after, int width) {
  Span span;
  if (std::memcmp(before, after, static_cast<size_t>(width) * 3) == 0) return span;
  int first = 0;
  while (std::memcmp(before + 3 * first, after + 3 * first, 3) == 0) ++first;
  int end = width;
  while (std::memcmp(before + 3 * (end - 1), after + 3 * (end - 1), 3) == 0) --end;
  span.first = first;
  span.end = end;
  return span;
}

Rect BoundingBox(const std::vector<Rect>& bands) {
  Rect box = bands.front();
  int right = box.x + box.width, bottom = box.y + box.height;
  for (const Rect& band : bands) {
    box.x = std::min(box.x, band.x);
    box.y = std::min(box.y, band.y);
    right = std::max(right, band.x + band.width);
    bottom = std::max(bottom, band.y + band.height);
  }
  box.width = right - box.x;
  box.height = bottom - box.y;
  return box;
}

}  // namespace

std::vector<Rect> ChangedBands(const RgbImage& before, const RgbImage& after, std::span<const uint8_t> rows) {
  if (before.width != after.width || before.height != after.height) {
    return {Rect{0, 0, after.width, after.height}};
  }
  std::vector<Rect> bands;
  const size_t stride = static_cast<size_t>(after.width) * 3;
  bool open = false;
  int left = 0, right = 0;
  for (int y = 0; y <= after.height; ++y) {
    Span span;
    if (y < after.height && (rows.empty() || rows[y] != 0)) {
      span = ChangedColumns(before.rgb.data() + y * stride, after.rgb.data() + y * stride, after.width);
    }
    const bool changed = span.first != span.end;
    if (changed && open) {
      left = std::min(left, span.first);
      right = std::max(right, span.end);
      bands.back().height++;
    } else if (changed) {
      left = span.first;
      right = span.end;
      bands.push_back(Rect{0, y, 0, 1});
    }
    if (open && !changed) {
      bands.back().x = left;
      bands.back().width = right - left;
    }
    open = changed;
  }
  if (bands.size() > kMaxBands) return {BoundingBox(bands)};
  return bands;
}

}  // namespace platform
