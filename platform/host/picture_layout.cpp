// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/picture_layout.h"

#include <algorithm>
#include <cstdint>

#include "platform/pc.h"

namespace platform {
namespace {

// A coordinate across `size` window pixels mapped onto `count` screen pixels.
int Scale(int offset, int size, int count) {
  if (size <= 0) return 0;
  const int64_t pixel = static_cast<int64_t>(offset) * count / size;
  return static_cast<int>(std::clamp<int64_t>(offset < 0 ? 0 : pixel, 0, count - 1));
}

}  // namespace

int DefaultScale(int desktop_width, int desktop_height) {
  return ScaleThatFits(kMaxDefaultScale, desktop_width, desktop_height);
}

int ScaleThatFits(int asked, int desktop_width, int desktop_height) {
  const int fits = std::min(desktop_width / kUnitWidth, desktop_height / kUnitHeight);
  return std::clamp(fits, 1, std::max(asked, 1));
}

Rect PictureRect(int window_width, int window_height) {
  const int whole = std::min(window_width / kUnitWidth, window_height / kUnitHeight);
  Rect rect;
  if (whole >= 1) {
    rect.width = whole * kUnitWidth;
    rect.height = whole * kUnitHeight;
  } else if (window_width * 3 <= window_height * 4) {
    rect.width = std::max(window_width, 0);
    rect.height = rect.width * 3 / 4;
  } else {
    rect.height = std::max(window_height, 0);
    rect.width = rect.height * 4 / 3;
  }
  rect.x = (window_width - rect.width) / 2;
  rect.y = (window_height - rect.height) / 2;
  return rect;
}

std::vector<int> NearestSources(int source_size, int dest_size) {
  std::vector<int> sources(static_cast<size_t>(std::max(dest_size, 0)));
  for (int d = 0; d < dest_size; ++d) {
    sources[d] = static_cast<int>((2 * static_cast<int64_t>(d) + 1) * source_size / (2 * static_cast<int64_t>(dest_size)));
  }
  return sources;
}

std::vector<int> FirstDestinations(const std::vector<int>& sources, int source_size) {
  std::vector<int> first(static_cast<size_t>(source_size) + 1, static_cast<int>(sources.size()));
  for (int d = static_cast<int>(sources.size()) - 1; d >= 0; --d) first[sources[d]] = d;
  for (int s = source_size - 1; s >= 0; --s) first[s] = std::min(first[s], first[s + 1]);
  return first;
}

Point ScreenPixelAt(const Rect& picture, int window_x, int window_y) {
  return {Scale(window_x - picture.x, picture.width, kMode13Width),
          Scale(window_y - picture.y, picture.height, kMode13Height)};
}

}  // namespace platform
