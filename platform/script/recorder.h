// SPDX-License-Identifier: GPL-3.0-or-later
// A run written down as it is played, as a script of the headless runner: the seed and the
// game's words first, then every input at the machine time the machine took it. Each line is
// flushed as it is written, so that a game that is killed still leaves a whole script behind.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/keys.h"

namespace platform::script {

class Recorder {
 public:
  // Told the reason of the first write that fails; the recording stops there.
  using FailureReport = std::function<void(const std::string& reason)>;

  Recorder() = default;
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Starts the script at `path`, a regular file or a terminal but never the file `kept_apart`
  // names (the score file, which the game writes too), by any name, with the machine's seed
  // and the game's command line, which a replay gives the game again. False, with `error`
  // saying why, when the file cannot be written.
  bool Open(const std::string& path, const std::string& kept_apart, uint32_t seed,
            const std::vector<std::string>& command_line, std::string& error);
  bool recording() const { return file_ != nullptr; }
  void OnFailure(FailureReport report) { report_ = std::move(report); }
  // A write failed: the recording lacks what came after it.
  bool failed() const { return failed_; }

  // One script line (a command of script_commands.h) at machine time `when`, which never goes back.
  void Note(Clocks when, std::string_view command);
  void Key(Clocks when, Key key, bool pressed);
  // Ends the script with a comment on how the program ended.
  void Close(std::string_view how);

 private:
  void WriteLine(std::string_view line);
  void Fail(int error_number);

  std::FILE* file_ = nullptr;
  Clocks time_ = 0;
  bool failed_ = false;
  std::string failure_;  // the reason of the first write that failed
  FailureReport report_;
};

}  // namespace platform::script
