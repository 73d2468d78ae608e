// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speaker_edge_shares.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {

void AddEdgeSharesPortably(double* __restrict sums, double partial, const double* __restrict tap,
                           const double* __restrict rest) {
  // Unrolled, the vectors are not held up by the loop's count.
#pragma GCC unroll 4
  for (int i = 0; i < kEdgeShares; ++i) sums[i] += partial * tap[i] + rest[i];
}

#if defined(__x86_64__)
namespace {

static_assert(kEdgeShares % 4 == 0);

__attribute__((target("avx2,fma"))) void AddEdgeSharesAvx2(double* sums, double partial, const double* tap,
                                                           const double* rest) {
  const __m256d partials = _mm256_set1_pd(partial);
  for (int i = 0; i < kEdgeShares; i += 4) {
    const __m256d shares = _mm256_fmadd_pd(partials, _mm256_load_pd(tap + i), _mm256_load_pd(rest + i));
    _mm256_storeu_pd(sums + i, _mm256_add_pd(_mm256_loadu_pd(sums + i), shares));
  }
}

}  // namespace
#endif

EdgeSharesAdder FastestEdgeSharesAdder() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return AddEdgeSharesAvx2;
#endif
  return AddEdgeSharesPortably;
}

}  // namespace platform
