// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop host's command line: its window options, and the words it hands the program.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/program_options.h"

namespace platform::sdl {

struct DesktopOptions {
  int scale = 0;  // the window's first size in 320 x 240 units; 0 picks one for the desktop
  bool fullscreen = false;
  std::string data_dir;  // where the score file lives; empty: see DataDirectory
  bool desktop = false;  // started from the desktop entry
  std::string record;    // the script the run is written to, if any
  std::string replay;    // the script the run is played from, if any
  std::optional<int> speed;  // how many times faster than real time a replay runs; unset: 1
  std::vector<std::string> command_line;  // the words after "--", in order
  std::string config;  // the settings file, if not the usual one
  bool write_config = false;  // write the settings file with its defaults, then end
  bool show_keys = false;     // show the keys in force, then end
  std::vector<std::string> settings;  // "NAME=VALUE" lines of the settings file, in order
  std::string hall;  // the hall of fame's URL the games are sent to; empty: the settings file's
  bool daily = false;  // the day's game: the machine powered on at that day's time of day
  std::optional<int64_t> day;  // the day of the day's game (days since 1970, UTC); unset: today
};

inline constexpr int kMaxScale = 8;
inline constexpr int kMaxSpeed = 100;

// "--scale N" (1 to kMaxScale) and "--fullscreen" are the window's, "--data-dir DIR" and
// "--desktop" say where the score file lives, "--record FILE", "--replay FILE" and "--speed N"
// (1 to kMaxSpeed, with --replay only) write or play the run; after "--" every word is the
// program's. "--config FILE", "--set NAME=VALUE", "--write-config" and "--keys" are the
// settings file's. "--hall URL" sends the games to a hall of fame; "--daily" plays the day's
// game, and "--day DATE" that of an earlier day.
ProgramInterface DesktopInterface(DesktopOptions& options);

}  // namespace platform::sdl
