// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the picture that changed between two frames, as a few rectangles, so that only
// they are scaled and sent to the window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/display.h"
#include "platform/host/picture_layout.h"

namespace platform {

// Runs of changed rows, each as wide as its changes reach; beyond kMaxBands runs, one box
// around them all. Everything when the sizes differ; nothing when the frames are equal.
// Only the rows marked in `rows` (one byte a row) are compared, when it is not empty.
inline constexpr size_t kMaxBands = 16;
std::vector<Rect> ChangedBands(const RgbImage& before, const RgbImage& after, std::span<const uint8_t> rows = {});

}  // namespace platform
