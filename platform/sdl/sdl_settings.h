// SPDX-License-Identifier: GPL-3.0-or-later
// The window host's settings in force: the settings file's, then the command line's, with the
// desktop's keys named as SDL names them.
#pragma once
#include <optional>

#include "platform/sdl/options.h"
#include "platform/sdl/settings.h"

namespace platform::sdl {

// Reads the settings file (a missing one, unless --config names it, is no settings) and lays
// the command line over it. nullopt when the game is to start; otherwise the exit status,
// after --write-config or --keys has done its work, or a bad line or file was named on
// standard error.
std::optional<int> SettleSettings(DesktopOptions& options, DesktopSettings& settings);

}  // namespace platform::sdl
