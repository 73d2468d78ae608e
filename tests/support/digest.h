// SPDX-License-Identifier: GPL-3.0-or-later
// A short fingerprint of bytes, for the digests the whole-run tests keep beside them: FNV-1a,
// 64 bits, as 16 hexadecimal digits.
#pragma once
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace krablo_test {

template <typename Bytes>
std::string HashOf(const Bytes& bytes) {
  uint64_t hash = 14695981039346656037u;
  for (const auto b : bytes) {
    hash ^= static_cast<uint8_t>(b);
    hash *= 1099511628211u;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, hash);
  return text;
}

}  // namespace krablo_test
