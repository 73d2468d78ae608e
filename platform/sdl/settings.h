// SPDX-License-Identifier: GPL-3.0-or-later
// The window host's settings file, $XDG_CONFIG_HOME/krablo/krablo.conf: read at start, written
// only when asked (--write-config). The command line's options override what it says.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/key_map.h"
#include "platform/host/settings_text.h"
#include "platform/sdl/options.h"
#include "platform/sdl/pad_map.h"

namespace platform::sdl {

struct DesktopSettings {
  int scale = 0;  // as --scale; 0 picks one for the desktop
  bool fullscreen = false;
  int volume = 100;  // percent of the speaker's loudness
  bool sound = true;  // false: no sound device is opened
  std::string data_dir;  // as --data-dir; empty: see DataDirectory
  std::string hall;      // as --hall; empty: no game leaves the computer
  KeyMap keys;
  PadMap pads;
};

inline constexpr int kMaxVolume = 100;

// Lines that were not understood but do no harm (an unknown name), and the first that does.
struct SettingsReading {
  std::vector<std::string> warnings;  // "line 4: unknown setting 'colour', left alone"
  std::optional<SettingsTextError> error;
};

// Takes the file's text into `settings` line by line; physical keys are named as `usage_of`
// knows them. Stops at the first bad line.
SettingsReading ReadDesktopSettings(std::string_view text, const UsageOfName& usage_of, DesktopSettings& settings);

// The command line over the file: its --set lines after the file's, then --scale,
// --fullscreen, --data-dir and --hall where given; the options get what the file says where they
// said nothing. The refusal of a --set line, or empty.
std::string OverlayCommandLine(DesktopOptions& options, const UsageOfName& usage_of, DesktopSettings& settings);

// --config's file; else krablo/krablo.conf in the XDG config home ($XDG_CONFIG_HOME, or
// ~/.config when it is unset or not absolute); nullopt when neither that nor HOME is known.
std::optional<std::string> SettingsPath(const DesktopOptions& options, const char* xdg_config_home, const char* home);

// The file --write-config writes: every setting at its default, each with what it does.
std::string DefaultSettingsText();

enum class WriteOutcome { Written, AlreadyThere, Failed };
// Writes the default file at `path`, with the folders above it, never over a file that is
// there; the reason in `reason` when it fails.
WriteOutcome WriteDefaultSettings(const std::string& path, std::string& reason);

}  // namespace platform::sdl
