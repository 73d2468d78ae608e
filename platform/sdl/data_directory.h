// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window host keeps the program's files (its score file): the folder the machine's
// DOS sees as its current directory.
#pragma once
#include <optional>
#include <string>

#include "platform/sdl/options.h"

namespace platform::sdl {

// --data-dir's folder; else, from the desktop, krablo in the XDG data home ($XDG_DATA_HOME,
// or ~/.local/share when it is unset or not absolute); else the current directory ".".
// nullopt from the desktop when neither the data home nor HOME is known. The environment's
// values come in as given (null when unset).
std::optional<std::string> DataDirectory(const DesktopOptions& options, const char* xdg_data_home,
                                         const char* home);

// Makes `path` and the folders above it where missing; false with the reason in `error`.
bool MakeDataDirectory(const std::string& path, std::string& error);

}  // namespace platform::sdl
