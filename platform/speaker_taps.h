// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker's low-pass, on its own so that a test can run it the slow way.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

// The low-pass that runs on the slices before only every fourth is kept: a Kaiser-windowed
// sinc (beta 7.5) of 192 taps at 192 kHz with its -6 dB point at 19 kHz, rounded so that the
// taps add up to exactly 2^18. It passes 0..17 kHz within 0.05 dB, is down 45 dB at 21 kHz
// and at least 75 dB everywhere from 21.5 kHz up: the sample player's carrier at 22.1 kHz is
// gone, and so is everything that would fold back below 20 kHz once only 48 kHz is left
// (28 kHz and up). A shorter filter needs a wider transition, which either dulls the treble
// or lets the carrier through. The taps are symmetric; these are the first half.
inline constexpr std::array<int32_t, 96> kSpeakerHalfTaps = {
    1,     3,     6,     6,     3,     -3,    -10,   -15,   -15,   -7,    6,     21,
    31,    30,    16,    -10,   -38,   -56,   -55,   -30,   14,    62,    94,    94,
    53,    -19,   -96,   -149,  -149,  -87,   22,    142,   224,   228,   138,   -24,
    -201,  -325,  -335,  -209,  20,    276,   457,   478,   309,   -9,    -368,  -626,
    -667,  -444,  -13,   479,   842,   913,   627,   52,    -614,  -1117, -1234, -872,
    -117,  777,   1468,  1656,  1205,  217,   -977,  -1927, -2222, -1665, -373,  1232,
    2549,  3015,  2332,  619,   -1579, -3454, -4209, -3374, -1036, 2111,  4943,  6265,
    5259,  1851,  -3118, -8025, -10875, -9894, -4118, 6198,  19511, 33292, 44642, 51043,
};

inline constexpr int kSpeakerTapScaleBits = 18;

constexpr int32_t SpeakerHalfTapSum() {
  int32_t sum = 0;
  for (int32_t tap : kSpeakerHalfTaps) sum += tap;
  return sum;
}
static_assert(2 * SpeakerHalfTapSum() == 1 << kSpeakerTapScaleBits, "a constant input must keep its level");

}  // namespace platform
