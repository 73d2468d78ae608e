// The headless runner's command line.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/machine.h"

namespace platform::headless {

struct Options {
  std::string script;  // empty: no script; "-": standard input
  MachineConfig machine;
  Clocks until = 3600 * kPitHz;
  std::string audio;
  std::string trace;
};

// Parses argv; on a bad option, `error` says which.
Options ParseOptions(int argc, char** argv, std::string& error);

}  // namespace platform::headless
