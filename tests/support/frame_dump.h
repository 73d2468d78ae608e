// SPDX-License-Identifier: GPL-3.0-or-later
// The frame buffer a `dump` line of a script saved, and parts of it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace krablo_test {

// The 64,000 pixels of the dump `name` the run left; the DAC bytes after them are dropped.
inline std::vector<uint8_t> Dump(const HeadlessResult& run, const std::string& name) {
  std::vector<uint8_t> bytes = ReadFileBytes(run.directory + "/" + name);
  EXPECT_EQ(bytes.size(), 64000u + 768u) << name;
  bytes.resize(64000);
  return bytes;
}

// The pixels of a rectangle of a 320 x 200 screen, row by row.
inline std::vector<uint8_t> Area(const std::vector<uint8_t>& screen, int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> pixels;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) pixels.push_back(screen[y * 320 + x]);
  return pixels;
}

}  // namespace krablo_test
