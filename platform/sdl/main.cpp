// krablo: the game in a window, with sound, keyboard and mouse.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/sdl/options.h"
#include "platform/sdl/sdl_host.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kNoWindow = 1;

uint64_t MicrosecondsSinceMidnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
  const uint64_t whole = static_cast<uint64_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  return whole * 1000000 + static_cast<uint64_t>(micros);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace platform::sdl;
  std::string error;
  const DesktopOptions options = ParseDesktopOptions(argc, argv, error);
  if (!error.empty()) {
    std::fprintf(stderr, "krablo: %s\n", error.c_str());
    return kUsageError;
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "krablo: cannot start the display: %s\n", SDL_GetError());
    return kNoWindow;
  }
  // Without a display SDL falls back to drawing nowhere; unless that was asked for, a game
  // nobody can see is not started.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                std::strcmp(driver, "dummy") == 0);
  if (invisible && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    std::fprintf(stderr, "krablo: cannot start the display: no display found (is DISPLAY set?)\n");
    SDL_Quit();
    return kNoWindow;
  }
  platform::MachineConfig config;
  config.command_line = options.command_line;
  config.time_of_day_ticks = BiosTicksAt(MicrosecondsSinceMidnight());
  // It lives until the program ends, inside Run.
  DesktopHost host(config);
  if (!host.Open(options)) {
    SDL_Quit();
    return kNoWindow;
  }
  CatchCloseSignals();
  host.Run();
}
