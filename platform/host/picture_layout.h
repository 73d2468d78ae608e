// SPDX-License-Identifier: GPL-3.0-or-later
// Where the picture sits in the window: 4:3 as on a VGA monitor, centred between black bars,
// as a whole multiple of 320 x 240 wherever one fits, scaled by nearest neighbour.
#pragma once
#include <vector>

namespace platform {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

inline constexpr int kUnitWidth = 320, kUnitHeight = 240;  // one step of the 4:3 picture
inline constexpr int kMaxDefaultScale = 4;

// The window's first size, in units: the largest whole multiple that fits the desktop, 1 to 4.
int DefaultScale(int desktop_width, int desktop_height);
// The scale asked for, or the largest below it that fits the desktop when it does not; at least 1.
int ScaleThatFits(int asked, int desktop_width, int desktop_height);

// The largest whole multiple of the unit that fits; in a window smaller than one unit, the
// largest 4:3 rectangle.
Rect PictureRect(int window_width, int window_height);

// Along one axis: the source pixel whose area holds the centre of each of `dest_size` pixels.
std::vector<int> NearestSources(int source_size, int dest_size);

// The first destination pixel of each source pixel, and one past the last for source_size.
std::vector<int> FirstDestinations(const std::vector<int>& sources, int source_size);

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// A window position as a pixel of the 320 x 200 screen, held to the picture.
Point ScreenPixelAt(const Rect& picture, int window_x, int window_y);

}  // namespace platform
