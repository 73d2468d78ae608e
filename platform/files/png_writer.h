// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files written by our own deflate: 8-bit RGB screenshots for the headless host, and
// 8-bit palette pictures for the asset exporter.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace platform::files {

// The whole file; empty for an image without pixels.
std::vector<uint8_t> EncodePng(const RgbImage& image);
// False when the file cannot be written, with the reason in `reason` where one is given.
bool WritePng(const std::string& path, const RgbImage& image, std::string* reason = nullptr);
// `palette_rgb8` holds 256 RGB triples; `transparent_index` is -1 when no colour is clear.
bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* indices,
                     const uint8_t* palette_rgb8, int transparent_index, std::string* reason = nullptr);

}  // namespace platform::files
