// The headless host: the program on virtual time, unpaced, fed by a script, its console on
// standard output, its sound and screens written to files.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/options.h"
#include "platform/headless/script.h"
#include "platform/machine.h"

namespace platform::headless {

class Runner : public Host {
 public:
  explicit Runner(const Options& options);
  ~Runner() override;

  // Sets up the machine and the timeline, runs the program, and ends the process with its
  // exit status.
  [[noreturn]] void Run(const std::vector<ScriptAction>& script);

  void ConsoleOutput(std::string_view text) override;
  [[noreturn]] void ProgramEnded(int code) override;

 private:
  void Schedule(const ScriptAction& action);
  void Perform(const ScriptAction& action);
  [[noreturn]] void Finish(int status);

  Options options_;
  Machine machine_;
  std::FILE* trace_ = nullptr;
};

}  // namespace platform::headless
