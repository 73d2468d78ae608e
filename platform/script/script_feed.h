// SPDX-License-Identifier: GPL-3.0-or-later
// A script handed to a machine as the machine's time reaches it: one action is read ahead,
// so that a script of any length takes the memory of a line, and each action costs the same
// however many share its time.
#pragma once
#include <functional>
#include <utility>

#include "platform/machine.h"
#include "platform/script/script.h"

namespace platform::script {

class ScriptFeed {
 public:
  using Perform = std::function<void(const ScriptAction& action)>;
  // A bad line: the actions before it have been performed.
  using Failed = std::function<void(const ScriptError& error)>;

  ScriptFeed(Machine& machine, ScriptReader& reader, Perform perform, Failed failed)
      : machine_(machine), reader_(reader), perform_(std::move(perform)), failed_(std::move(failed)) {}

  // Schedules the script's actions from the machine's time on. A close signal that comes
  // after this stops the feed, the actions already read for a time included, so that no
  // number of actions on one time keeps the machine from answering it.
  void Start();

 private:
  void ScheduleNext(Clocks now);
  bool stopped() const;

  Machine& machine_;
  ScriptReader& reader_;
  Perform perform_;
  Failed failed_;
  unsigned signals_at_start_ = 0;
};

// Takes the seed and the game's words a recording starts with into `config`: a replay is the
// run it was only on the same machine with the same command line.
void TakeRecordingHeader(ScriptReader& reader, MachineConfig& config);

}  // namespace platform::script
