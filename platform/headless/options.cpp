// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/options.h"

#include <optional>
#include <string_view>

#include "platform/keys.h"
#include "platform/pc.h"
#include "platform/script/script.h"
#include "platform/script/script_time.h"

namespace platform::headless {
namespace {

std::function<bool(const std::string&)> Set(bool& field, bool to) {
  return [&field, to](const std::string&) {
    field = to;
    return true;
  };
}

// The names a script's KEY may be, as lines of the help's width.
std::string KeyNamesHelp() {
  constexpr size_t kWidth = 78;
  std::string text = "KEY is a key's name (case matters):\n", line = " ";
  for (std::string_view name : KeyNames()) {
    if (line.size() + 1 + name.size() > kWidth) {
      text += line + "\n";
      line = " ";
    }
    line += " " + std::string(name);
  }
  return text + line + "\n";
}

}  // namespace

ProgramInterface HeadlessInterface(Options& options) {
  MachineConfig& machine = options.machine;
  ProgramInterface interface;
  interface.program = "krablo-headless";
  interface.synopsis = "[OPTION...] [-- WORD...]";
  interface.summary =
      "Runs KRABLO on a machine of virtual time, as fast as it can, driven by a script;\n"
      "the WORDs are the program's command line.";
  interface.passed_on = &machine.command_line;
  interface.notes =
      "The script has one command a line; # starts a comment. TIME is a number with the unit\n"
      "ms, s or t (timer ticks, about 54.9 ms); each command happens at the script's time:\n" +
      script::ScriptCommandsHelp() + KeyNamesHelp() +
      "\nExit status: the program's exit code; 124 when --until switched the machine off;\n"
      "2 for a bad option or script line.";
  interface.options = {
      {"--script", "FILE", "the input timeline; - reads standard input", "a file name", FileName(options.script)},
      {"--seed", "N",
       "the time of day the machine reports at power-on, as a number\n(it fixes the random sequence); default 0",
       "a tick count of the day, 0 to " + std::to_string(kBiosTicksPerDay - 1),
       [&machine](const std::string& value) {
         const std::optional<uint64_t> seed = DecimalNumber(value, 0, kBiosTicksPerDay - 1);
         if (!seed) return false;
         machine.time_of_day_ticks = static_cast<uint32_t>(*seed);
         return true;
       }},
      {"--until", "TIME",
       "switch the machine off at that machine time if the program still\nruns, exit status 124; default 3600s",
       "a time such as 250ms, 1.5s or 18t, up to 1000000s",
       [&options](const std::string& value) {
         const std::optional<Clocks> until = script::ParseTime(value);
         if (until) options.until = *until;
         return until.has_value();
       }},
      {"--display-code", "N",
       "the active display code the video BIOS reports (default 8);\n"
       "the word none makes the display-combination call unsupported",
       "a number from 0 to 255, or none",
       [&machine](const std::string& value) {
         if (value == "none") {
           machine.display_code = Video::kNoDisplayCombination;
           return true;
         }
         const std::optional<uint64_t> code = DecimalNumber(value, 0, 0xFF);
         if (!code) return false;
         machine.display_code = static_cast<int>(*code);
         return true;
       }},
      {"--windows", "", "answer the enhanced-mode check as MS Windows would", "", Set(machine.windows, true)},
      {"--no-mouse", "", "no mouse driver", "", Set(machine.mouse, false)},
      {"--audio", "FILE", "the speaker's output as a WAV file, 48 kHz, mono, 16-bit", "a file name",
       FileName(options.audio)},
      {"--trace", "FILE", "one line per machine event", "a file name", FileName(options.trace)},
      {"--games", "FILE", "one JSON line per game the run finished", "a file name", FileName(options.games)},
  };
  return interface;
}

}  // namespace platform::headless
