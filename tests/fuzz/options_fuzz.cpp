// SPDX-License-Identifier: GPL-3.0-or-later
// Any words as the runner's command line (NUL bytes part them): it runs, answers --help or
// --version, or refuses with a message; what it takes is always in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/options.h"
#include "platform/pc.h"
#include "platform/script/script_time.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::headless;
  std::vector<std::string> words = {"krablo-headless"};
  words.emplace_back();
  for (size_t i = 0; i < size && words.size() < 64; ++i) {
    if (data[i] == 0) words.emplace_back();
    else words.back() += static_cast<char>(data[i]);
  }
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  Options options;
  const platform::ProgramInterface interface = HeadlessInterface(options);
  const platform::CommandLineReading reading =
      platform::ReadCommandLine(interface, static_cast<int>(argv.size()), argv.data());
  using Outcome = platform::CommandLineReading::Outcome;
  if ((reading.outcome == Outcome::Refused) == reading.error.empty()) std::abort();
  if (reading.outcome != Outcome::Run) return 0;
  const platform::MachineConfig& machine = options.machine;
  if (machine.time_of_day_ticks >= platform::kBiosTicksPerDay || options.until > platform::script::kLatestTime) {
    std::abort();
  }
  if (machine.display_code < platform::Video::kNoDisplayCombination || machine.display_code > 0xFF) std::abort();
  return 0;
}
