// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/options.h"

#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/daily_game.h"
#include "platform/hall_client/hall_address.h"

namespace platform::sdl {

ProgramInterface DesktopInterface(DesktopOptions& options) {
  ProgramInterface interface;
  interface.program = "krablo";
  interface.synopsis = "[OPTION...] [-- WORD...]";
  interface.summary = "Plays KRABLO in a window; the WORDs are the game's command line.";
  interface.passed_on = &options.command_line;
  interface.notes =
      "The settings file gives what the options do not; F12 saves a screenshot in ~/Pictures.\n"
      "Exit status: 0 when the game ends; 1 without a display or a data folder; 2 for a bad option or word,\n"
      "or a bad line of the settings file.";
  interface.options = {
      {"--scale", "N",
       "open the window at N times 320 x 240, 1 to " + std::to_string(kMaxScale) +
           "\n(default: the largest that fits the desktop, at most 4)",
       "a whole number from 1 to " + std::to_string(kMaxScale),
       [&options](const std::string& value) {
         const std::optional<uint64_t> scale = DecimalNumber(value, 1, kMaxScale);
         if (scale) options.scale = static_cast<int>(*scale);
         return scale.has_value();
       }},
      {"--fullscreen", "", "start in full screen", "",
       [&options](const std::string&) {
         options.fullscreen = true;
         return true;
       }},
      {"--data-dir", "DIR", "keep the score file in DIR, made if missing\n(default: the current directory)",
       "a folder's name", FileName(options.data_dir)},
      {"--desktop", "",
       "as started from the desktop: keep the score file in\n$XDG_DATA_HOME/krablo (~/.local/share/krablo), made if missing;\n--data-dir overrides it",
       "",
       [&options](const std::string&) {
         options.desktop = true;
         return true;
       }},
      {"--record", "FILE", "write the run to FILE as a krablo-headless script", "a file name",
       FileName(options.record)},
      {"--replay", "FILE", "play the run a script or recording holds, in place of the input", "a file name",
       FileName(options.replay)},
      {"--speed", "N", "replay N times faster than real time (silently when N > 1), 1 to " +
                           std::to_string(kMaxSpeed),
       "a whole number from 1 to " + std::to_string(kMaxSpeed),
       [&options](const std::string& value) {
         const std::optional<uint64_t> speed = DecimalNumber(value, 1, kMaxSpeed);
         if (speed) options.speed = *speed;
         return speed.has_value();
       }},
      {"--config", "FILE", "read the settings from FILE, not from\n$XDG_CONFIG_HOME/krablo/krablo.conf (~/.config/krablo/krablo.conf)",
       "a file name", FileName(options.config)},
      {"--set", "NAME=VALUE", "a line of the settings file, after the file's own:\n--set volume=50, --set key.A=Left",
       "NAME=VALUE",
       [&options](const std::string& value) {
         options.settings.push_back(value);
         return value.find('=') != std::string::npos;
       }},
      {"--hall", "URL",
       "send each game at its game over to the hall of fame at URL\n(http:// or https://); what cannot go waits in\n$XDG_STATE_HOME/krablo/outbox (~/.local/state/krablo/outbox)",
       "an http:// or https:// URL",
       [&options](const std::string& value) {
         std::string why;
         options.hall = value;
         return hall_client::SessionsUrl(value, why).has_value();
       }},
      {"--daily", "", "play the day's game: everyone who plays it on one day (UTC)\ngets the same pieces", "",
       [&options](const std::string&) {
         options.daily = true;
         return true;
       }},
      {"--day", "DATE", "play the day's game of DATE (YYYY-MM-DD, UTC), today or before", "a date such as 2027-01-02, not after today",
       [&options](const std::string& value) {
         options.daily = true;
         options.day = DayFromText(value);
         return options.day && *options.day <= Today();
       }},
      {"--write-config", "", "write the settings file with every setting at its default\n(never over a file that is there), and exit", "",
       [&options](const std::string&) {
         options.write_config = true;
         return true;
       }},
      {"--keys", "", "show the keys and pad controls in force, in the settings\nfile's words, and exit", "",
       [&options](const std::string&) {
         options.show_keys = true;
         return true;
       }},
  };
  interface.check_together = [&options]() -> std::string {
    if (!options.record.empty() && !options.replay.empty()) return "--record and --replay do not go together";
    if (options.speed && options.replay.empty()) return "--speed sets how fast a replay runs: it needs --replay FILE";
    if (options.daily && !options.replay.empty()) {
      return std::string(options.day ? "--day" : "--daily") + " and --replay do not go together: a replay has its own seed";
    }
    return "";
  };
  return interface;
}

}  // namespace platform::sdl
