// SPDX-License-Identifier: GPL-3.0-or-later
// A screenshot: the picture as the window shows it, at its size in the window, saved as a PNG
// named by the time it was taken in the desktop's pictures folder.
#pragma once
#include <ctime>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/host/picture_layout.h"

namespace platform::sdl {

// `frame` scaled by nearest neighbour to `width` x `height`, as the window scales it.
RgbImage ScaledPicture(const RgbImage& frame, int width, int height);

// $XDG_PICTURES_DIR; else the XDG_PICTURES_DIR line of user-dirs.dirs in the config home
// (given as read, "" when there is none); else ~/Pictures. nullopt when HOME is not known
// and the folder would be in it. The environment's values come in as given (null when unset).
std::optional<std::string> PicturesDirectory(const char* xdg_pictures_dir, const std::string& user_dirs,
                                             const char* home);

// "krablo-2027-01-02-061530.png"; the `taken`th of the same second gets "-2", "-3", ... before ".png".
std::string ScreenshotName(const std::tm& local_time, int taken);

// Saves the shot of `shown`, scaled to `picture`, in `folder` (made if missing), under the first
// free name for `local_time`. The one line to tell the player: where it went, or why it did not.
std::string SaveScreenshot(const RgbImage& shown, const Rect& picture, const std::string& folder,
                           const std::tm& local_time);
// The same, in the pictures folder that this program's environment and user-dirs.dirs name.
std::string SaveScreenshot(const RgbImage& shown, const Rect& picture, const std::tm& local_time);

}  // namespace platform::sdl
