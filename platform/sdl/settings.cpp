// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/hall_client/hall_address.h"
#include "platform/program_options.h"

namespace platform::sdl {
namespace {

// Reads settings from text, lays the command line over them, and finds or writes the settings
// file. The file's lines and the --set words both pass through TakeSetting, so a name and its
// checks are defined once for both. Values go straight into the caller's DesktopSettings, so those
// accepted before a refusal stay changed. The callers differ on an unknown name: the file gets a
// warning, the command line is refused.
std::optional<bool> Switch(std::string_view value) {
  if (value == "on" || value == "yes" || value == "true") return true;
  if (value == "off" || value == "no" || value == "false") return false;
  return std::nullopt;
}

// A setting taken; or why its value is refused; or nothing known by its name.
struct Taking {
  // Unknown is kept apart from Refused because ReadDesktopSettings carries on after the first and
  // stops at the second.
  enum class Outcome { Taken, Refused, Unknown };
  Outcome outcome = Outcome::Taken;
  std::string reason;
};

Taking Taken() { return {}; }
Taking Refused(std::string reason) { return {Taking::Outcome::Refused, std::move(reason)}; }

// Sets the field only when the number is in range: with least 0 and most 8, "9" is refused and the
// field keeps its value. The bounds are cast to unsigned, so least must not be negative.
Taking TakeNumber(std::string_view value, int least, int most, int& field) {
  const std::optional<uint64_t> number = DecimalNumber(value, static_cast<uint64_t>(least), static_cast<uint64_t>(most));
  if (!number) return Refused("wants a whole number from " + std::to_string(least) + " to " + std::to_string(most));
  field = static_cast<int>(*number);
  return Taken();
}

Taking TakeSwitch(std::string_view value, bool& field) {
  // The words are compared exactly, so "On" is refused.
  const std::optional<bool> on = Switch(value);
  if (!on) return Refused("wants on or off");
  field = *on;
  return Taken();
}

// MoveKey and MovePadControl answer with a reason, empty when the move was made; this turns it
// into a Taking.
Taking TakeMove(std::string reason) { return reason.empty() ? Taken() : Refused(std::move(reason)); }

Taking TakeSetting(const SettingLine& line, const UsageOfName& usage_of, DesktopSettings& settings) {
  const std::string_view name = line.name, value = line.value;
  if (name == "scale") return TakeNumber(value, 0, kMaxScale, settings.scale);
  if (name == "fullscreen") return TakeSwitch(value, settings.fullscreen);
  if (name == "volume") return TakeNumber(value, 0, kMaxVolume, settings.volume);
  if (name == "sound") return TakeSwitch(value, settings.sound);
  if (name == "data-dir") {
    settings.data_dir = value;
    return Taken();
  }
  if (name == "hall") {
    std::string why;
    // An empty value skips the URL check and clears the hall. Otherwise the reason in why has to
    // read on after "wants".
    if (!value.empty() && !hall_client::SessionsUrl(value, why)) return Refused("wants " + why);
    settings.hall = value;
    return Taken();
  }
  // The 4 is the length of the prefix, here and for the pads: "key.A" with the value "Left" asks
  // MoveKey to move "A" to "Left".
  if (name.starts_with("key.")) return TakeMove(MoveKey(settings.keys, name.substr(4), value, usage_of));
  if (name.starts_with("pad.")) return TakeMove(MovePadControl(settings.pads, name.substr(4), value));
  return {Taking::Outcome::Unknown, ""};
}

// For the line "fullscreen = maybe" this gives "fullscreen = maybe: wants on or off".
std::string Refusal(const SettingLine& line, const std::string& reason) {
  return line.name + " = " + line.value + ": " + reason;
}

}  // namespace

SettingsReading ReadDesktopSettings(std::string_view text, const UsageOfName& usage_of, DesktopSettings& settings) {
  SettingsReading reading;
  const SettingsText read = ReadSettingsText(text);
  // Lines are applied in order, so when a name is given twice the later value stands.
  for (const SettingLine& line : read.lines) {
    const Taking taking = TakeSetting(line, usage_of, settings);
    if (taking.outcome == Taking::Outcome::Unknown) {
      reading.warnings.push_back("line " + std::to_string(line.line) + ": unknown setting '" + line.name +
                                 "', left alone");
    } else if (taking.outcome == Taking::Outcome::Refused) {
      reading.error = SettingsTextError{line.line, Refusal(line, taking.reason)};
      return reading;
    }
  }
  // The reader's own error is passed on only after its lines were applied, so a refused value
  // among them is reported instead of it.
  reading.error = read.error;
  return reading;
}

std::string OverlayCommandLine(DesktopOptions& options, const UsageOfName& usage_of, DesktopSettings& settings) {
  for (const std::string& word : options.settings) {
    const SettingsText read = ReadSettingsText(word);
    // A word must hold exactly one setting; none, or several on separate lines, is refused.
    if (read.error || read.lines.size() != 1) return "--set takes NAME=VALUE, not '" + word + "'";
    const Taking taking = TakeSetting(read.lines.front(), usage_of, settings);
    if (taking.outcome == Taking::Outcome::Unknown) return "--set: no setting is named '" + read.lines.front().name + "'";
    if (taking.outcome == Taking::Outcome::Refused) return "--set " + Refusal(read.lines.front(), taking.reason);
  }
  // The options of their own come after --set and so win over it. Zero or an empty string means
  // not given: with scale 4 in the file and options.scale 0, the scale stays 4.
  if (options.scale != 0) settings.scale = options.scale;
  // The option can only switch full screen on; off has to come from the file or --set.
  settings.fullscreen = settings.fullscreen || options.fullscreen;
  if (!options.data_dir.empty()) settings.data_dir = options.data_dir;
  if (!options.hall.empty()) settings.hall = options.hall;
  // Written back so that options and settings agree on these three. A refusal above returns
  // earlier and leaves options as they were.
  options.scale = settings.scale;
  options.fullscreen = settings.fullscreen;
  options.data_dir = settings.data_dir;
  return "";
}

std::optional<std::string> SettingsPath(const DesktopOptions& options, const char* xdg_config_home, const char* home) {
  if (!options.config.empty()) return options.config;
  // A relative config home is to be ignored, as the XDG base directories say.
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') return std::string(xdg_config_home) + "/krablo/krablo.conf";
  // An empty HOME counts as unset, or the path would start at the root. With XDG_CONFIG_HOME
  // "conf" and HOME "/home/u" the result is "/home/u/.config/krablo/krablo.conf".
  if (home == nullptr || home[0] == '\0') return std::nullopt;
  return std::string(home) + "/.config/krablo/krablo.conf";
}

// The names and ranges here are plain text, so a change to TakeSetting, kMaxScale or kMaxVolume
// has to be made here by hand too.
std::string DefaultSettingsText() {
  std::string text =
      "# KRABLO's settings, read each time krablo starts: name = value, and # before a comment.\n"
      "# The command line's options override them (see krablo --help and man krablo).\n"
      "\n"
      "# The window's first size in 320 x 240 units, 1 to 8; 0 takes the largest that fits the\n"
      "# desktop, at most 4.\n"
      "scale = 0\n"
      "# Start in full screen: on or off. Alt+Enter switches while playing.\n"
      "fullscreen = off\n"
      "# How loud the game sounds, 0 to 100.\n"
      "volume = 100\n"
      "# off opens no sound device at all; the game's own sound switch stays the game's.\n"
      "sound = on\n"
      "# The folder of the score file, made if missing; empty: the current folder, or\n"
      "# ~/.local/share/krablo when started from the desktop.\n"
      "data-dir =\n"
      "# The hall of fame each game is sent to at its game over, an http:// or https:// URL;\n"
      "# empty: none, and nothing leaves this computer.\n"
      "hall =\n"
      "\n"
      "# Keys moved: a key of this keyboard, by its SDL name (A, Left, Space, Return, Keypad 4,\n"
      "# Left Shift, ...), and the PC key the game gets from it (Left, Up, Space, Enter, Esc, A,\n"
      "# Keypad4, LeftShift, ...; None sends nothing). A key not named sends its own PC key.\n"
      "# krablo --keys shows the keys in force. For instance, to move the piece with A and D:\n"
      "[keys]\n"
      "# A = Left\n"
      "# D = Right\n"
      "\n"
      "# The game pad's controls and the PC keys they hold down, as they are unless moved here:\n"
      "[pads]\n";
  const PadMap defaults;
  // The pad lines are built from a default PadMap, so they follow its defaults. They are added
  // last to fall under [pads], and start with # so that they change nothing until uncommented. The
  // cast needs PadControl to run from 0 without gaps.
  for (int i = 0; i < kPadControlCount; ++i) {
    const auto control = static_cast<PadControl>(i);
    text += "# " + std::string(PadControlName(control)) + " = " + std::string(KeyName(defaults.KeyFor(control))) + "\n";
  }
  return text;
}

WriteOutcome WriteDefaultSettings(const std::string& path, std::string& reason) {
  std::error_code failure;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no folder to make, and failure then stays clear. Folders already there
  // are no error.
  if (!folder.empty()) std::filesystem::create_directories(folder, failure);
  if (failure) {
    reason = failure.message();
    return WriteOutcome::Failed;
  }
  // O_EXCL makes the check and the creation one step, so a file that is already there is never
  // overwritten, even if it appeared a moment ago.
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (file < 0) {
    if (errno == EEXIST) return WriteOutcome::AlreadyThere;
    reason = std::strerror(errno);
    return WriteOutcome::Failed;
  }
  const std::string text = DefaultSettingsText();
  // A short write counts as a failure, just as -1 does.
  const bool whole = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // Saved before close, which may set errno itself.
  const int write_error = errno;
  // close stands first in the condition so that it runs even after a failed write; it can also be
  // the call that reports the error.
  if (close(file) != 0 || !whole) {
    reason = std::strerror(whole ? errno : write_error);
    return WriteOutcome::Failed;
  }
  return WriteOutcome::Written;
}

}  // namespace platform::sdl
