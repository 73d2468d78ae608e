// SPDX-License-Identifier: GPL-3.0-or-later
// A host program's command line as one table: the same entries read the words, name the one
// that is wrong, and make the --help text. Every program answers --help (-h) and --version (-V)
// too. A value comes as the next word or after '=' in the same one: "--seed 5", "--seed=5".
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ProgramOption {
  std::string name;   // "--seed"
  std::string value;  // the value's name in the usage, "N"; empty when the option takes none
  std::string help;   // what it does; a '\n' starts another line of it
  std::string wants;  // what a value must be, for the message that refuses one
  // Takes the value (empty for an option without one); false refuses it.
  std::function<bool(const std::string& value)> take;
};

struct ProgramInterface {
  std::string program;   // its name in messages and in --version
  std::string synopsis;  // the words after the name on the usage line
  std::string summary;   // what the program does, before the options
  std::vector<ProgramOption> options;
  std::string notes;     // after the options: exit status and the like
  // Where every word after "--" goes; null when the program takes no such words.
  std::vector<std::string>* passed_on = nullptr;
  // The one word the program needs that is no option, and its name in messages ("DIR");
  // null when it takes none.
  std::string* operand = nullptr;
  std::string operand_name;
  // Options that do not go together, looked at once all are read: the refusal, or empty.
  std::function<std::string()> check_together;
};

struct CommandLineReading {
  enum class Outcome { Run, Help, Version, Refused };
  Outcome outcome = Outcome::Run;
  std::string error;  // for Refused: what was wrong, naming the word
};

// Reads argv[1..] into the interface's options, operand and passed-on words.
CommandLineReading ReadCommandLine(const ProgramInterface& interface, int argc, const char* const* argv);

// The --help text: the usage line, the summary, one entry for each option, the notes.
std::string UsageText(const ProgramInterface& interface);

// A help text's two columns, as --help writes its options: each entry's left words, then its
// explanation, whose '\n' starts another line in the same column.
struct HelpEntry {
  std::string left;
  std::string help;
};
std::string HelpColumns(const std::vector<HelpEntry>& entries);

// The --version line: the program's name and the project's version.
std::string VersionLine(const ProgramInterface& interface);

inline constexpr int kUsageErrorStatus = 2;

// A value that is a whole number written in decimal digits alone, from `least` to `most`.
std::optional<uint64_t> DecimalNumber(std::string_view text, uint64_t least, uint64_t most);
// The taker of an option that names a file: an empty name names none and is refused.
std::function<bool(const std::string&)> FileName(std::string& field);

// As a program's main does: nullopt when the program is to run; otherwise the status it ends
// with, after writing the usage or the version to standard output (0) or the refusal to
// standard error (kUsageErrorStatus).
std::optional<int> AnswerCommandLine(const ProgramInterface& interface, int argc, const char* const* argv);

}  // namespace platform
