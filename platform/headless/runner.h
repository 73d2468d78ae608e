// SPDX-License-Identifier: GPL-3.0-or-later
// The headless host: the program on virtual time, unpaced, fed by a script, its console on
// standard output, its sound and screens written to files.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/wav_writer.h"
#include "platform/headless/options.h"
#include "platform/machine.h"
#include "platform/script/script.h"
#include "platform/script/script_feed.h"

namespace platform::headless {

class Runner : public Host {
 public:
  explicit Runner(const Options& options);
  ~Runner() override;

  // Why the runner cannot start (a trace or sound file it cannot write); empty when it can.
  const std::string& error() const { return error_; }

  // Sets up the machine, runs the program with the script's actions as they come, and ends
  // the process with its exit status.
  [[noreturn]] void Run(script::ScriptReader& script);

  void BeforeTimePasses(Clocks now, Clocks next) override;
  void ConsoleOutput(std::string_view text) override;
  [[noreturn]] void ProgramEnded(int code) override;
  void GameEnded(const GameReport& report) override;

 private:
  void Perform(const script::ScriptAction& action);
  void SaveScreen(const script::ScriptAction& action);
  void SaveAudio(Clocks when);
  files::WavStream::State AppendAudio();
  void TraceLine(std::string_view line);
  // A file the run must write could not be written: the run ends with a usage error.
  [[noreturn]] void WriteFailed(const std::string& file, const std::string& reason);
  static void ReportWriteFailure(const std::string& file, const std::string& reason);
  [[noreturn]] void Finish(int status);
  bool SaveTheRest();

  Options options_;
  Machine machine_;
  std::optional<script::ScriptFeed> script_;
  std::FILE* trace_ = nullptr;
  std::FILE* games_ = nullptr;
  files::WavStream audio_;
  std::vector<int16_t> audio_buffer_;
  unsigned close_signals_served_ = 0;
  bool finishing_ = false;
  std::string error_;
};

}  // namespace platform::headless
