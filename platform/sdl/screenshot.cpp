// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/files/png_writer.h"
#include "platform/host/settings_text.h"

namespace platform::sdl {
namespace {

// Works out where a screenshot goes, scales the shown frame and writes it as a PNG. The shorter
// SaveScreenshot reads the environment and user-dirs.dirs, has PicturesDirectory choose the
// folder, and passes it to the longer one, which finds a free name and writes. Failures come back
// as text for the player.
constexpr std::string_view kHomeVariable = "$HOME";

// user-dirs.dirs holds shell lines: XDG_PICTURES_DIR="$HOME/Pictures".
std::optional<std::string> UserPicturesLine(const std::string& user_dirs, const char* home) {
  // The first XDG_PICTURES_DIR line decides: if its value cannot be used, later ones are not
  // tried.
  for (const SettingLine& line : ReadSettingsText(user_dirs).lines) {
    if (line.name != "XDG_PICTURES_DIR") continue;
    std::string_view value = line.value;
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // Without $HOME in front only an absolute path is taken; a relative one would depend on the
    // working directory.
    if (!value.starts_with(kHomeVariable)) return value.starts_with("/") ? std::optional<std::string>(value) : std::nullopt;
    if (home == nullptr || home[0] == '\0') return std::nullopt;
    // With home "/home/me", "$HOME/Pictures" leaves "/Pictures" and gives "/home/me/Pictures".
    return std::string(home) + std::string(value.substr(kHomeVariable.size()));
  }
  return std::nullopt;
}

}  // namespace

RgbImage ScaledPicture(const RgbImage& frame, int width, int height) {
  RgbImage scaled;
  scaled.width = width;
  scaled.height = height;
  // Widened before multiplying, so that a large picture's byte count does not overflow int.
  scaled.rgb.resize(static_cast<size_t>(width) * height * 3);
  // The source column and row of each output pixel are worked out once, not again for every pixel.
  const std::vector<int> columns = NearestSources(frame.width, width), rows = NearestSources(frame.height, height);
  uint8_t* out = scaled.rgb.data();
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = frame.rgb.data() + static_cast<size_t>(rows[y]) * frame.width * 3;
    for (int x = 0; x < width; ++x, out += 3) {
      const uint8_t* pixel = line + columns[x] * 3;
      out[0] = pixel[0];
      out[1] = pixel[1];
      out[2] = pixel[2];
    }
  }
  return scaled;
}

std::optional<std::string> PicturesDirectory(const char* xdg_pictures_dir, const std::string& user_dirs,
                                             const char* home) {
  // An unset, empty or relative value falls through to the next source.
  if (xdg_pictures_dir != nullptr && xdg_pictures_dir[0] == '/') return std::string(xdg_pictures_dir);
  if (std::optional<std::string> listed = UserPicturesLine(user_dirs, home)) return listed;
  if (home == nullptr || home[0] == '\0') return std::nullopt;
  return std::string(home) + "/Pictures";
}

std::string ScreenshotName(const std::tm& local_time, int taken) {
  char stamp[32];
  // The stamp takes 17 characters and its terminator, well within the buffer.
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local_time);
  const std::string suffix = taken > 1 ? "-" + std::to_string(taken) : "";
  return "krablo-" + std::string(stamp) + suffix + ".png";
}

std::string SaveScreenshot(const RgbImage& shown, const Rect& picture, const std::string& folder,
                           const std::tm& local_time) {
  if (shown.width == 0 || picture.width <= 0 || picture.height <= 0) return "no screenshot: nothing is shown yet";
  std::error_code failure;
  // A folder that exists already is no failure here.
  std::filesystem::create_directories(folder, failure);
  if (failure) return "no screenshot: cannot make the folder " + folder + ": " + failure.message();
  std::string path;
  // The empty path forces a first name before the disk is asked. If the check itself fails, exists
  // gives false, the loop ends, and the write reports any trouble.
  for (int taken = 1; path.empty() || std::filesystem::exists(path, failure); ++taken) {
    path = folder + "/" + ScreenshotName(local_time, taken);
  }
  std::string reason;
  if (!files::WritePng(path, ScaledPicture(shown, picture.width, picture.height), &reason)) {
    return "no screenshot: cannot write " + path + ": " + reason;
  }
  return "screenshot saved as " + path;
}

std::string SaveScreenshot(const RgbImage& shown, const Rect& picture, const std::tm& local_time) {
  const char* home = std::getenv("HOME");
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  std::string user_dirs_path;
  // A relative XDG_CONFIG_HOME is passed over for ~/.config.
  if (config_home != nullptr && config_home[0] == '/') {
    user_dirs_path = std::string(config_home) + "/user-dirs.dirs";
  } else if (home != nullptr) {
    user_dirs_path = std::string(home) + "/.config/user-dirs.dirs";
  }
  // A file that cannot be opened reads as empty text, so the choice falls to ~/Pictures unless
  // XDG_PICTURES_DIR decides it.
  std::ifstream user_dirs(user_dirs_path);
  const std::string listed((std::istreambuf_iterator<char>(user_dirs)), std::istreambuf_iterator<char>());
  const std::optional<std::string> folder = PicturesDirectory(std::getenv("XDG_PICTURES_DIR"), listed, home);
  if (!folder) return "no screenshot: no pictures folder (neither XDG_PICTURES_DIR nor HOME is set)";
  return SaveScreenshot(shown, picture, *folder, local_time);
}

}  // namespace platform::sdl
