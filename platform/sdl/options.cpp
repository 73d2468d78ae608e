#include "platform/sdl/options.h"

#include <cstdlib>


namespace platform::sdl {

ProgramInterface DesktopInterface(DesktopOptions& options) {
  ProgramInterface interface;
  interface.program = "krablo";
  interface.synopsis = "[OPTION...] [-- WORD...]";
  interface.summary = "Plays KRABLO in a window; the WORDs are the game's command line.";
  interface.passed_on = &options.command_line;
  interface.notes =
      "Exit status: 0 when the game ends; 1 without a display or a data folder; 2 for a bad option or word.";
  interface.options = {
      {"--scale", "N",
       "open the window at N times 320 x 240, 1 to " + std::to_string(kMaxScale) +
           "\n(default: the largest that fits the desktop, at most 4)",
       "a whole number from 1 to " + std::to_string(kMaxScale),
       [&options](const std::string& value) {
         char* end = nullptr;
         const long scale = std::strtol(value.c_str(), &end, 10);
         if (value.empty() || *end != '\0' || scale < 1 || scale > kMaxScale) return false;
         options.scale = static_cast<int>(scale);
         return true;
       }},
      {"--fullscreen", "", "start in full screen", "",
       [&options](const std::string&) {
         options.fullscreen = true;
         return true;
       }},
      {"--data-dir", "DIR", "keep the score file in DIR, made if missing\n(default: the current directory)",
       "a folder's name",
       [&options](const std::string& value) {
         if (value.empty()) return false;
         options.data_dir = value;
         return true;
       }},
      {"--desktop", "",
       "as started from the desktop: keep the score file in\n$XDG_DATA_HOME/krablo (~/.local/share/krablo), made if missing;\n--data-dir overrides it",
       "",
       [&options](const std::string&) {
         options.desktop = true;
         return true;
       }},
  };
  return interface;
}

}  // namespace platform::sdl
