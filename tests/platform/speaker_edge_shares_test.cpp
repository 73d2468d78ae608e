// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speaker_edge_shares.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Whole numbers as large as the speaker's: taps below 2^16, partial slices below 2^21, the
// rests below 2^41 and the sums they build up.
struct Numbers {
  uint64_t x = 88172645463325252u;
  double Below(int bits) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const auto magnitude = static_cast<int64_t>(x >> (64 - bits));
    return static_cast<double>((x & 1) != 0 ? -magnitude : magnitude);
  }
};

TEST(EdgeShares, TheFastestWayGivesThePortableSumsAtEveryAlignment) {
  Numbers numbers;
  alignas(32) std::array<double, kEdgeShares> tap{};
  alignas(32) std::array<double, kEdgeShares> rest{};
  for (int edge = 0; edge < 200; ++edge) {
    SCOPED_TRACE(edge);
    for (double& t : tap) t = numbers.Below(16);
    for (double& r : rest) r = numbers.Below(41);
    const double partial = numbers.Below(21);
    // The run of sums starts anywhere: one more on each side shows what is written outside it.
    const size_t start = 1 + static_cast<size_t>(edge % 4);
    std::array<double, kEdgeShares + 6> portable{};
    for (double& s : portable) s = numbers.Below(50);
    std::array<double, kEdgeShares + 6> fastest = portable;
    AddEdgeSharesPortably(&portable[start], partial, tap.data(), rest.data());
    FastestEdgeSharesAdder()(&fastest[start], partial, tap.data(), rest.data());
    EXPECT_EQ(fastest, portable);
  }
}

}  // namespace
}  // namespace platform
