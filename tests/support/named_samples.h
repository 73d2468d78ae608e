// SPDX-License-Identifier: GPL-3.0-or-later
// The nine built-in samples by their names, and a sample told by how long it plays: the tests
// that follow a run's sounds through its trace see only when timer 0 left the tick's rate and
// when it came back.
#pragma once
#include <cmath>
#include <string>

#include "assets/resources.h"
#include "platform/pc.h"

namespace krablo_test {

struct NamedSample {
  const char* name;
  const Sample& sample;
};

inline const NamedSample kNamedSamples[] = {
    {"StartUpSample", StartUpSample}, {"GameStartSample", GameStartSample}, {"GameOverSample", GameOverSample},
    {"ExitSample", ExitSample},       {"ClickSample", ClickSample},         {"RowClearSample", RowClearSample},
    {"SplatSample1", SplatSample1},   {"SplatSample2", SplatSample2},       {"SplatSample3", SplatSample3},
};

// Every sample is played at 22,050 Hz: one value each 54 timer clocks.
inline double PlayedMs(const Sample& sample) { return sample.Length() * 54 * 1000.0 / platform::kPitHz; }

// The name in `samples` of the one that plays for `ms`, to within a millisecond.
template <typename Samples>
std::string SampleThatPlaysFor(double ms, const Samples& samples) {
  for (const auto& s : samples)
    if (std::abs(PlayedMs(s.sample) - ms) < 1.0) return s.name;
  return "a sample of " + std::to_string(ms) + " ms";
}
inline std::string SampleThatPlaysFor(double ms) { return SampleThatPlaysFor(ms, kNamedSamples); }

}  // namespace krablo_test
