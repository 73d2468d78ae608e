// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/volume.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks that ApplyVolume scales samples in place by a percentage and rounds toward zero: -32768
// at 1 percent is -327.68 and becomes -327, not -328.
TEST(VolumeTest, SamplesAreScaledTowardSilence) {
  const struct {
    int percent;
    std::vector<int16_t> heard;
  } cases[] = {
      {100, {32767, -32768, 1000, 0}},
      {50, {16383, -16384, 500, 0}},
      {1, {327, -327, 10, 0}},
      {0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    std::vector<int16_t> samples{32767, -32768, 1000, 0};
    ApplyVolume(samples, c.percent);
    EXPECT_EQ(samples, c.heard) << c.percent;
  }
}

}  // namespace
}  // namespace platform
