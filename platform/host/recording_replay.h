// SPDX-License-Identifier: GPL-3.0-or-later
// A recording played on a paced machine in place of the host's own input, read as its time
// comes, at a speed that may change as it plays: the window's replay and the page's watch.
#pragma once
#include "platform/host/paced_loop.h"
#include "platform/machine.h"
#include "platform/script/script.h"
#include "platform/script/script_feed.h"

namespace platform {

class RecordingReplay {
 public:
  // `failed` hears of a bad line once the actions before it have been performed. The
  // speaker is heard at 1x as the host set it before.
  RecordingReplay(Machine& machine, PacedLoop& loop, script::ScriptReader& script, script::ScriptFeed::Failed failed);

  // Machine time runs `speed` times faster than the wall clock from now on. Faster than 1x
  // the machine is silent: its sound would come faster than a loudspeaker plays it.
  void SetSpeed(int speed);
  int speed() const { return speed_; }
  void Start() { feed_.Start(); }

 private:
  Machine& machine_;
  PacedLoop& loop_;
  script::ScriptFeed feed_;
  bool audible_;
  int speed_ = 1;
};

}  // namespace platform
