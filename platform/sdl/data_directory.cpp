// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/data_directory.h"

#include <filesystem>
#include <system_error>

namespace platform::sdl {

std::optional<std::string> DataDirectory(const DesktopOptions& options, const char* xdg_data_home,
                                         const char* home) {
  if (!options.data_dir.empty()) return options.data_dir;
  if (!options.desktop) return ".";
  // A relative data home is to be ignored, as the XDG base directories say.
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') return std::string(xdg_data_home) + "/krablo";
  if (home == nullptr || home[0] == '\0') return std::nullopt;
  return std::string(home) + "/.local/share/krablo";
}

bool MakeDataDirectory(const std::string& path, std::string& error) {
  std::error_code failure;
  std::filesystem::create_directories(path, failure);
  if (!failure && std::filesystem::is_directory(path, failure)) return true;
  error = failure ? failure.message() : "it is not a folder";
  return false;
}

}  // namespace platform::sdl
