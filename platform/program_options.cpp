// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#ifndef KRABLO_VERSION
#error "the build names the project's version in KRABLO_VERSION"
#endif

namespace platform {
namespace {

using Outcome = CommandLineReading::Outcome;

const ProgramOption* FindOption(const ProgramInterface& interface, std::string_view name) {
  for (const ProgramOption& option : interface.options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

CommandLineReading Refuse(std::string error) { return {Outcome::Refused, std::move(error)}; }

std::string Quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

// The words after the options: the program's own, or the operand.
class Words {
 public:
  explicit Words(const ProgramInterface& interface) : interface_(interface) {}

  bool Take(std::string_view word, bool after_dashes, std::string& error) {
    if (after_dashes && interface_.passed_on != nullptr) {
      interface_.passed_on->emplace_back(word);
      return true;
    }
    if (interface_.operand != nullptr && !operand_given_) {
      if (word.empty()) {
        error = "an empty " + interface_.operand_name;
        return false;
      }
      *interface_.operand = word;
      operand_given_ = true;
      return true;
    }
    error = "unexpected word " + Quoted(word);
    if (interface_.passed_on != nullptr) error += ": the program's own words go after --";
    return false;
  }

  bool Complete(std::string& error) const {
    if (interface_.operand == nullptr || operand_given_) return true;
    error = "no " + interface_.operand_name + " given";
    return false;
  }

 private:
  const ProgramInterface& interface_;
  bool operand_given_ = false;
};

std::vector<HelpEntry> HelpEntries(const ProgramInterface& interface) {
  std::vector<HelpEntry> entries;
  for (const ProgramOption& option : interface.options) {
    entries.push_back({option.value.empty() ? option.name : option.name + " " + option.value, option.help});
  }
  entries.push_back({"-h, --help", "show this help and exit"});
  entries.push_back({"-V, --version", "show the version and exit"});
  return entries;
}

// An option's word: "--scale 2" is two of them, "--scale=2" one holding its value.
struct OptionWord {
  std::string_view name;
  std::optional<std::string_view> attached;  // what followed '=', if the word had one
};

OptionWord SplitOptionWord(std::string_view word) {
  const size_t equals = word.find('=');
  if (word.substr(0, 2) != "--" || equals == std::string_view::npos) return {word, std::nullopt};
  return {word.substr(0, equals), word.substr(equals + 1)};
}

bool IsHelp(std::string_view name) { return name == "--help" || name == "-h"; }
bool IsVersion(std::string_view name) { return name == "--version" || name == "-V"; }

}  // namespace

CommandLineReading ReadCommandLine(const ProgramInterface& interface, int argc, const char* const* argv) {
  Words words(interface);
  std::string error;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") {
      for (++i; i < argc; ++i) {
        if (!words.Take(argv[i], true, error)) return Refuse(error);
      }
      break;
    }
    if (word.size() < 2 || word[0] != '-') {
      if (!words.Take(word, false, error)) return Refuse(error);
      continue;
    }
    const auto [name, attached] = SplitOptionWord(word);
    const ProgramOption* option = FindOption(interface, name);
    const bool takes_value = option != nullptr && !option->value.empty();
    if (attached && !takes_value && (option != nullptr || IsHelp(name) || IsVersion(name))) {
      return Refuse(std::string(name) + " takes no value, not " + Quoted(word));
    }
    if (IsHelp(name)) return {Outcome::Help, ""};
    if (IsVersion(name)) return {Outcome::Version, ""};
    if (option == nullptr) return Refuse("unknown option " + Quoted(name));
    std::string value;
    if (attached) {
      value = *attached;
    } else if (takes_value) {
      if (i + 1 >= argc) return Refuse(option->name + " needs a value: " + option->name + " " + option->value);
      value = argv[++i];
    }
    if (!option->take(value)) return Refuse(option->name + " takes " + option->wants + ", not " + Quoted(value));
  }
  if (!words.Complete(error)) return Refuse(error);
  if (interface.check_together) {
    if (std::string conflict = interface.check_together(); !conflict.empty()) return Refuse(std::move(conflict));
  }
  return {};
}

std::string HelpColumns(const std::vector<HelpEntry>& entries) {
  size_t width = 0;
  for (const HelpEntry& entry : entries) width = std::max(width, entry.left.size());
  const std::string indent(2 + width + 2, ' ');
  std::string text;
  for (const HelpEntry& entry : entries) {
    text += "  " + entry.left + std::string(width + 2 - entry.left.size(), ' ');
    for (char c : entry.help) text += c == '\n' ? "\n" + indent : std::string(1, c);
    text += "\n";
  }
  return text;
}

std::string UsageText(const ProgramInterface& interface) {
  std::string text = "usage: " + interface.program + " " + interface.synopsis + "\n";
  text += interface.summary + "\n\nOptions:\n" + HelpColumns(HelpEntries(interface));
  if (!interface.notes.empty()) text += "\n" + interface.notes + "\n";
  return text;
}

std::string VersionLine(const ProgramInterface& interface) {
  return interface.program + " " + KRABLO_VERSION + "\n";
}

std::optional<int> AnswerCommandLine(const ProgramInterface& interface, int argc, const char* const* argv) {
  const CommandLineReading reading = ReadCommandLine(interface, argc, argv);
  switch (reading.outcome) {
    case Outcome::Run:
      return std::nullopt;
    case Outcome::Help:
      std::fputs(UsageText(interface).c_str(), stdout);
      return 0;
    case Outcome::Version:
      std::fputs(VersionLine(interface).c_str(), stdout);
      return 0;
    case Outcome::Refused:
      break;
  }
  std::fprintf(stderr, "%s: %s (see %s --help)\n", interface.program.c_str(),
               reading.error.c_str(), interface.program.c_str());
  return kUsageErrorStatus;
}

std::optional<uint64_t> DecimalNumber(std::string_view text, uint64_t least, uint64_t most) {
  uint64_t number = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || failure != std::errc() || end != text.data() + text.size() || number < least ||
      number > most) {
    return std::nullopt;
  }
  return number;
}

std::function<bool(const std::string&)> FileName(std::string& field) {
  return [&field](const std::string& value) {
    field = value;
    return !value.empty();
  };
}

}  // namespace platform
