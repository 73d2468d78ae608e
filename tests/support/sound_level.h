// SPDX-License-Identifier: GPL-3.0-or-later
// How loud rendered speaker samples are, for the tests that listen to them.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace krablo_test {

// The root mean square of the samples from `skip` on.
inline double Rms(const std::vector<int16_t>& samples, size_t skip = 0) {
  double sum = 0;
  for (size_t i = skip; i < samples.size(); ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(samples.size() - skip));
}

}  // namespace krablo_test
