// The headless host: the program on virtual time, unpaced, fed by a script, its console on
// standard output, its sound and screens written to files.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/options.h"
#include "platform/headless/wav_writer.h"
#include "platform/headless/script.h"
#include "platform/machine.h"

namespace platform::headless {

class Runner : public Host {
 public:
  explicit Runner(const Options& options);
  ~Runner() override;

  // Why the runner cannot start (a trace or sound file it cannot write); empty when it can.
  const std::string& error() const { return error_; }

  // Sets up the machine and the timeline, runs the program, and ends the process with its
  // exit status.
  [[noreturn]] void Run(const std::vector<ScriptAction>& script);

  void ConsoleOutput(std::string_view text) override;
  [[noreturn]] void ProgramEnded(int code) override;

 private:
  void Schedule(const ScriptAction& action);
  void Perform(const ScriptAction& action);
  void SaveAudio(Clocks when);
  [[noreturn]] void Finish(int status);

  Options options_;
  Machine machine_;
  std::FILE* trace_ = nullptr;
  WavStream audio_;
  std::vector<int16_t> audio_buffer_;
  std::string error_;
};

}  // namespace platform::headless
