// SPDX-License-Identifier: GPL-3.0-or-later
// The page's run as the hall of fame replays it: every input written down as the window's
// recording is, and the score file the machine powered on with, which the run's table starts
// from. A game sent from the page is this pair as it stands at the game's end.
#pragma once
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/script/recorder.h"

namespace platform::web {

class PageSession {
 public:
  // Keeps the score file `score_file` as it is now (none if there is no such file) and starts
  // the recording of the machine `config` powers on at `path`. False, with `error` saying
  // why, when the recording cannot be written.
  bool Start(const MachineConfig& config, const std::string& score_file, const std::string& path, std::string& error);

  script::Recorder& recorder() { return recorder_; }
  // Nothing after a failed write is in the recording: no game of it can be replayed whole.
  bool intact() const { return recorder_.recording() && !recorder_.failed(); }
  const std::string& path() const { return path_; }
  const std::optional<std::string>& start_hst() const { return start_hst_; }

 private:
  script::Recorder recorder_;
  std::string path_;
  std::optional<std::string> start_hst_;
};

}  // namespace platform::web
