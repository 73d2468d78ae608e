#include "platform/headless/options.h"

#include <cstdlib>
#include <string_view>

#include "platform/headless/script.h"
#include "platform/pc.h"

namespace platform::headless {
namespace {

// A whole number in decimal digits, nothing else.
std::optional<unsigned long> ParseNumber(const std::string& text) {
  if (text.empty() || text.size() > 10 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoul(text);
}

}  // namespace

Options ParseOptions(int argc, char** argv, std::string& error) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--") {
      for (++i; i < argc; ++i) options.machine.command_line.emplace_back(argv[i]);
      break;
    }
    if (option == "--windows") {
      options.machine.windows = true;
      continue;
    }
    if (option == "--no-mouse") {
      options.machine.mouse = false;
      continue;
    }
    const bool takes_value = option == "--script" || option == "--seed" || option == "--until" ||
                             option == "--display-code" || option == "--audio" || option == "--trace";
    if (!takes_value) {
      error = "unknown option '" + std::string(option) + "'";
      return options;
    }
    if (i + 1 >= argc) {
      error = "option '" + std::string(option) + "' needs a value";
      return options;
    }
    const std::string value = argv[++i];
    if (option == "--script") {
      options.script = value;
    } else if (option == "--audio") {
      options.audio = value;
    } else if (option == "--trace") {
      options.trace = value;
    } else if (option == "--until") {
      const std::optional<Clocks> until = ParseTime(value);
      if (!until) error = "bad time for --until: '" + value + "'";
      else options.until = *until;
    } else if (option == "--seed") {
      const std::optional<unsigned long> seed = ParseNumber(value);
      if (!seed || *seed >= kBiosTicksPerDay) {
        error = "--seed takes a tick count of the day, 0 to " + std::to_string(kBiosTicksPerDay - 1) +
                ": '" + value + "'";
      }
      else options.machine.time_of_day_ticks = static_cast<uint32_t>(*seed);
    } else if (value == "none") {
      options.machine.display_code = Video::kNoDisplayCombination;
    } else {
      const std::optional<unsigned long> code = ParseNumber(value);
      if (!code || *code > 0xFF) error = "bad display code: '" + value + "'";
      else options.machine.display_code = static_cast<int>(*code);
    }
    if (!error.empty()) return options;
  }
  return options;
}

}  // namespace platform::headless
