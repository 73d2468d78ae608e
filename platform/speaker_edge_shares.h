// SPDX-License-Identifier: GPL-3.0-or-later
// What one edge of the speaker input adds to the outputs it reaches: the heart of the
// speaker's rendering, four outputs at a time where the processor can.
#pragma once

namespace platform {

// An edge reaches the outputs whose low-pass windows it falls in: 192 slices, 4 an output.
inline constexpr int kEdgeShares = 48;

// sums[i] += partial * tap[i] + rest[i] for i < kEdgeShares, with tap and rest 32-byte aligned.
using EdgeSharesAdder = void (*)(double* sums, double partial, const double* tap, const double* rest);

void AddEdgeSharesPortably(double* sums, double partial, const double* tap, const double* rest);

// The fastest way this processor has. Every term and sum is an integer below 2^53, so each
// way gives the very same sums.
EdgeSharesAdder FastestEdgeSharesAdder();

}  // namespace platform
