// SPDX-License-Identifier: GPL-3.0-or-later
// The headless runner's command line.
#pragma once
#include <string>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/program_options.h"

namespace platform::headless {

struct Options {
  std::string script;  // empty: no script; "-": standard input
  MachineConfig machine;
  Clocks until = 3600 * kPitHz;
  std::string audio;
  std::string trace;
  std::string games;
};

// The runner's options, each filling its part of `options`; the words after "--" become the
// machine's command line.
ProgramInterface HeadlessInterface(Options& options);

}  // namespace platform::headless
