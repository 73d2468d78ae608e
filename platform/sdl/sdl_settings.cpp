// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_settings.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace platform::sdl {
namespace {

// Settles the settings before the game starts and reports problems on standard error. The file is
// read first and the command line laid over it, so the latter wins; F12 is taken off the map after
// both, so neither can give it to the game. An empty result means go on, a number is the exit
// status.
constexpr int kCannotWrite = 1;

std::optional<int> UsageOfSdlName(std::string_view name) {
  // SDL wants a terminated string, which a string_view does not promise, hence the copy.
  const SDL_Scancode scancode = SDL_GetScancodeFromName(std::string(name).c_str());
  if (scancode == SDL_SCANCODE_UNKNOWN) return std::nullopt;
  return static_cast<int>(scancode);
}

std::string SdlNameOfUsage(int usage) { return SDL_GetScancodeName(static_cast<SDL_Scancode>(usage)); }

int WriteConfig(const std::string& path) {
  std::string reason;
  switch (WriteDefaultSettings(path, reason)) {
    case WriteOutcome::Written:
      std::printf("krablo: wrote the settings file %s\n", path.c_str());
      return 0;
    case WriteOutcome::AlreadyThere:
      std::fprintf(stderr, "krablo: %s is there already: it is left as it is\n", path.c_str());
      return kCannotWrite;
    case WriteOutcome::Failed: break;
  }
  std::fprintf(stderr, "krablo: cannot write %s: %s\n", path.c_str(), reason.c_str());
  return kCannotWrite;
}

// The file's text; empty for a usual file that is not there. False (said) when it cannot be read.
bool ReadSettingsFile(const std::string& path, bool named, std::string& text) {
  std::ifstream file(path);
  if (!file) {
    // Kept at once, because the printing below may change errno.
    const int why = errno;
    // Only a missing file at the usual place is forgiven: one named by the user, or one that is
    // there but cannot be opened, is an error.
    if (!named && why == ENOENT) return true;
    std::fprintf(stderr, "krablo: cannot read the settings file %s: %s\n", path.c_str(), std::strerror(why));
    return false;
  }
  std::ostringstream whole;
  whole << file.rdbuf();
  text = whole.str();
  return true;
}

}  // namespace

std::optional<int> SettleSettings(DesktopOptions& options, DesktopSettings& settings) {
  const std::optional<std::string> path = SettingsPath(options, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  // Handled before any reading, so a faulty settings file cannot get in the way of this option.
  if (options.write_config) {
    if (path) return WriteConfig(*path);
    std::fprintf(stderr, "krablo: no place for the settings file: neither XDG_CONFIG_HOME nor HOME is set\n");
    return kCannotWrite;
  }
  std::string text;
  if (path && !ReadSettingsFile(*path, !options.config.empty(), text)) return kUsageErrorStatus;
  const SettingsReading reading = ReadDesktopSettings(text, UsageOfSdlName, settings);
  // Using path here and below relies on an empty text giving neither warnings nor an error, as
  // there may be no path then.
  for (const std::string& warning : reading.warnings) {
    std::fprintf(stderr, "krablo: %s %s\n", path->c_str(), warning.c_str());
  }
  if (reading.error) {
    std::fprintf(stderr, "krablo: %s line %d: %s\n", path->c_str(), reading.error->line, reading.error->message.c_str());
    return kUsageErrorStatus;
  }
  if (const std::string refusal = OverlayCommandLine(options, UsageOfSdlName, settings); !refusal.empty()) {
    std::fprintf(stderr, "krablo: %s (see krablo --help)\n", refusal.c_str());
    return kUsageErrorStatus;
  }
  // F12 is the host's: it saves a screenshot, whatever the map says.
  settings.keys.Move(SDL_SCANCODE_F12, std::nullopt);
  // Comes after the overlay and the F12 move, so the list shows the keys as the game would get
  // them.
  if (!options.show_keys) return std::nullopt;
  std::fputs((KeyMapText(settings.keys, SdlNameOfUsage) + "# F12 saves a screenshot: the game never sees it\n\n" +
              PadMapText(settings.pads)).c_str(),
             stdout);
  return 0;
}

}  // namespace platform::sdl
