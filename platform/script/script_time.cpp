// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script/script_time.h"

#include <cstdio>
#include <cstdlib>

#include "platform/pc.h"

namespace platform::script {
namespace {

// Turns a script's spelling of a time into PIT clocks and back; both directions share the
// millisecond suffix, so what ScriptTime writes ParseTime can read.
constexpr std::string_view kMilliseconds = "ms";
constexpr std::string_view kSeconds = "s";
constexpr std::string_view kBiosTicks = "t";

}  // namespace

std::optional<Clocks> ParseTime(std::string_view text) {
  size_t unit = text.find_first_not_of("0123456789.");
  // A missing number ("ms") or unit ("250") is refused here; "1e3s" gets by and fails on its
  // suffix, "e3s".
  if (unit == 0 || unit == std::string_view::npos) return std::nullopt;
  const std::string number(text.substr(0, unit));
  const std::string_view suffix = text.substr(unit);
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  // In "1.2.3s" strtod stops at the second dot.
  if (*end != '\0' || value < 0) return std::nullopt;
  double clocks = 0;
  if (suffix == kMilliseconds) clocks = value * kPitHz / 1000.0;
  else if (suffix == kSeconds) clocks = value * kPitHz;
  else if (suffix == kBiosTicks) clocks = value * kBiosTickClocks;
  else return std::nullopt;
  // A number too long for a double comes out infinite and is refused here, before the cast, which
  // could not hold it.
  if (!(clocks <= static_cast<double>(kLatestTime))) return std::nullopt;
  return static_cast<Clocks>(clocks + 0.5);
}

// Four decimals of a millisecond are 0.06 of a clock at most: rounding the time back to
// clocks gives the same clock.
std::string ScriptTime(Clocks time) {
  char number[40];
  std::snprintf(number, sizeof number, "%.4f", static_cast<double>(time) * 1000.0 / static_cast<double>(kPitHz));
  return number + std::string(kMilliseconds);
}

}  // namespace platform::script
