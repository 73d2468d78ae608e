// krablo-headless: the program on a machine of virtual time, driven by a script.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/headless/options.h"
#include "platform/headless/runner.h"
#include "platform/headless/script.h"

namespace {

bool ReadScript(const std::string& path, std::string& text) {
  if (path.empty()) return true;
  std::ostringstream buffer;
  if (path == "-") {
    buffer << std::cin.rdbuf();
  } else {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return false;
    std::ifstream file(path);
    if (!file) return false;
    buffer << file.rdbuf();
  }
  text = buffer.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace platform::headless;
  Options options;
  if (const std::optional<int> status = platform::AnswerCommandLine(HeadlessInterface(options), argc, argv)) {
    return *status;
  }
  std::string text;
  if (!ReadScript(options.script, text)) {
    std::fprintf(stderr, "krablo-headless: cannot read script %s\n", options.script.c_str());
    return platform::kUsageErrorStatus;
  }
  std::optional<ScriptError> script_error;
  const std::vector<ScriptAction> script = ParseScript(text, script_error);
  if (script_error) {
    std::fprintf(stderr, "krablo-headless: script line %d: %s\n", script_error->line,
                 script_error->message.c_str());
    return platform::kUsageErrorStatus;
  }
  // A recording carries the seed it was played with.
  if (!script.empty() && script.front().kind == ScriptAction::Kind::Seed) {
    options.machine.time_of_day_ticks = script.front().seed;
  }
  static Runner runner(options);
  if (!runner.error().empty()) {
    std::fprintf(stderr, "krablo-headless: %s\n", runner.error().c_str());
    return platform::kUsageErrorStatus;
  }
  runner.Run(script);
}
