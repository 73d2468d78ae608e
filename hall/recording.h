// SPDX-License-Identifier: GPL-3.0-or-later
// A recording sent to the hall, read once: the verifier replays its actions, the day's board
// checks its seed, and each game it finishes is known by the input that played it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/script/script.h"

namespace hall {

struct Recording {
  std::vector<platform::script::ScriptAction> actions;

  // The recording in `text`, or nullopt with `why` when it is no script.
  static std::optional<Recording> Read(const std::string& text, std::string& why);

  // The BIOS tick count the machine powers on at, where a seed line gives one.
  std::optional<uint32_t> Seed() const;
  // The machine time of the last input.
  platform::Clocks LastTime() const;
  // The identity of the game that ended at `ended_ms`: the machine is deterministic, so the
  // starting score file and the input up to the game's end are the game, in whichever longer
  // recording of the same run it is sent again.
  std::string GameDigest(const std::optional<std::string>& start_hst, double ended_ms) const;
};

// SHA-256 of `bytes` in lower-case hex.
std::string Sha256Hex(const std::string& bytes);

}  // namespace hall
