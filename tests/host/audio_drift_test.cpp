// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/audio_drift.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace platform {
namespace {

std::vector<int16_t> Ramp(size_t n) {
  std::vector<int16_t> ramp(n);
  std::iota(ramp.begin(), ramp.end(), int16_t{0});
  return ramp;
}

TEST(AudioDrift, AQueueNearItsMarkTakesTheSoundAsItIs) {
  EXPECT_EQ(FitToQueue(Ramp(240), 480, {240, 720}), Ramp(240));
}

TEST(AudioDrift, AFullQueueLosesOneSampleInAHundred) {
  const std::vector<int16_t> fitted = FitToQueue(Ramp(1000), 900, {240, 720});
  EXPECT_EQ(fitted.size(), 990u);
  EXPECT_EQ(fitted[98], 98);
  EXPECT_EQ(fitted[99], 100) << "sample 99 is the one left out";
}

TEST(AudioDrift, AShortQueueHearsOneSampleInAHundredTwice) {
  const std::vector<int16_t> fitted = FitToQueue(Ramp(1000), 100, {240, 720});
  EXPECT_EQ(fitted.size(), 1010u);
  EXPECT_EQ(fitted[99], 99);
  EXPECT_EQ(fitted[100], 99);
  EXPECT_EQ(fitted[101], 100);
}

}  // namespace
}  // namespace platform
