// krablo-headless: the program on a machine of virtual time, driven by a script.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/close_signals.h"
#include "platform/files/host_files.h"
#include "platform/headless/options.h"
#include "platform/headless/runner.h"
#include "platform/script/script.h"
#include "platform/script/script_file.h"

namespace {

using platform::script::ScriptAction;
using platform::script::ScriptReader;

int Refuse(const std::string& message) {
  std::fprintf(stderr, "krablo-headless: %s\n", message.c_str());
  return platform::kUsageErrorStatus;
}

// A script from a file is read through once before the run, so that a bad line stops it
// before it starts; standard input can be read only once, and a bad line there ends the run
// where it comes.
bool CheckScriptFile(std::FILE* file, const std::string& path, std::string& message) {
  if (file == stdin) return true;
  ScriptReader check(file);
  while (check.Next()) {
  }
  if (check.error()) {
    message = "script line " + std::to_string(check.error()->line) + ": " + check.error()->message;
    return false;
  }
  if (std::fseek(file, 0, SEEK_SET) == 0) return true;
  message = "cannot read script " + path + ": " + platform::files::Reason(errno);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace platform::headless;
  using platform::script::OpenScript;
  platform::CatchCloseSignals();
  // A reader of standard output that has gone is a failed write, said as one.
  std::signal(SIGPIPE, SIG_IGN);
  Options options;
  if (const std::optional<int> status = platform::AnswerCommandLine(HeadlessInterface(options), argc, argv)) {
    return *status;
  }
  std::string reason;
  std::FILE* file = nullptr;
  if (!options.script.empty() && (file = OpenScript(options.script, reason)) == nullptr) {
    return Refuse("cannot read script " + options.script + ": " + reason);
  }
  if (file != nullptr && !CheckScriptFile(file, options.script, reason)) return Refuse(reason);
  static ScriptReader script(file);
  // A recording carries the seed it was played with.
  if (const ScriptAction* first = script.Peek(); first != nullptr && first->kind == ScriptAction::Kind::Seed) {
    options.machine.time_of_day_ticks = first->seed;
  }
  static Runner runner(options);
  if (!runner.error().empty()) return Refuse(runner.error());
  runner.Run(script);
}
