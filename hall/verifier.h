// SPDX-License-Identifier: GPL-3.0-or-later
// A session replayed where it can do no harm: a krablo-headless child in a scratch folder of
// its own, with limits on machine time, CPU seconds, memory, files and wall time. The
// verifier keeps nothing between runs, so any number of them, in any process, agree.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "hall/recording.h"
#include "hall/storage.h"
#include "platform/clock.h"

namespace hall {

struct VerifierLimits {
  std::string runner;             // the krablo-headless to run
  std::string scratch_parent;     // where each run's folder is made
  platform::Clocks until = 14400 * platform::kPitHz;  // the machine time a replay may run at most
  long cpu_seconds = 60;
  long memory_mib = 512;          // 0: no limit (a sanitizer's shadow memory cannot live under one)
  long wall_seconds = 120;
};

struct Verdict {
  enum class Kind { Games, BadRecording, LimitReached, Failed };
  Kind kind = Kind::Failed;
  std::vector<Game> games;  // for Games: at least one
  std::string message;      // for the others: why, in the runner's own words where it gave some
};

// Replays `session`, whose recording reads as `recording`; each game found is given its digest.
Verdict Verify(const VerifierLimits& limits, const Session& session, const Recording& recording);

}  // namespace hall
