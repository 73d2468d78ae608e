// SPDX-License-Identifier: GPL-3.0-or-later
// krablo-headless: the program on a machine of virtual time, driven by a script.
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/close_signals.h"
#include "platform/headless/options.h"
#include "platform/headless/runner.h"
#include "platform/script/script.h"
#include "platform/script/script_feed.h"
#include "platform/script/script_file.h"

namespace {

using platform::script::ScriptReader;

int Refuse(const std::string& message) {
  std::fprintf(stderr, "krablo-headless: %s\n", message.c_str());
  return platform::kUsageErrorStatus;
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
  if (file != nullptr) {
    switch (platform::script::CheckScriptFile(file, reason)) {
      case platform::script::ScriptCheck::Good: break;
      case platform::script::ScriptCheck::Bad: return Refuse("script " + reason);
      // The close is served where the program can take it, with no input before it.
      case platform::script::ScriptCheck::Interrupted: file = nullptr; break;
    }
  }
  static ScriptReader script(file);
  platform::script::TakeRecordingHeader(script, options.machine);
  static Runner runner(options);
  if (!runner.error().empty()) return Refuse(runner.error());
  runner.Run(script);
}
