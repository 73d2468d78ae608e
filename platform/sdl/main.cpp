// SPDX-License-Identifier: GPL-3.0-or-later
// krablo: the game in a window, with sound, keyboard and mouse.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/close_signals.h"
#include "platform/daily_game.h"
#include "platform/hall_client/hall_address.h"
#include "platform/host/wall_clock.h"
#include "platform/script/script.h"
#include "platform/script/script_feed.h"
#include "platform/script/script_file.h"
#include "platform/sdl/data_directory.h"
#include "platform/sdl/hall_run.h"
#include "platform/sdl/held_errors.h"
#include "platform/sdl/options.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_settings.h"
#include "scores/score_file.h"

namespace {

constexpr int kNoWindow = 1;
constexpr int kNoDataDirectory = 1;

// Without a display SDL tries one video driver after another, and the libraries under them
// complain on standard error as each fails, before SDL falls back to drawing nowhere. Those
// complaints are held back: the player reads one line on why there is no window, and sees
// them only if a display was found after all.
bool StartVideo() {
  platform::sdl::HeldErrors complaints;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    const std::string reason = SDL_GetError();
    complaints.Drop();
    std::fprintf(stderr, "krablo: cannot start the display: %s\n", reason.c_str());
    return false;
  }
  // A game nobody can see is not started, unless drawing nowhere was asked for.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                std::strcmp(driver, "dummy") == 0);
  if (invisible && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    complaints.Drop();
    std::fprintf(stderr, "krablo: cannot start the display: no display found (is DISPLAY set?)\n");
    SDL_Quit();
    return false;
  }
  complaints.Show();
  return true;
}

// The script a replay plays, checked through, with the seed and the game's words it was
// recorded with taken into `config`; false (said on standard error) when it cannot be read or
// has a bad line. A close signal that comes meanwhile leaves the replay without input: the
// close is served where the program can take it.
bool ReadReplay(const std::string& path, platform::MachineConfig& config, platform::script::ScriptReader*& replay) {
  using platform::script::ScriptCheck;
  std::string reason;
  std::FILE* file = platform::script::OpenScript(path, reason);
  if (file == nullptr) {
    std::fprintf(stderr, "krablo: cannot read %s: %s\n", path.c_str(), reason.c_str());
    return false;
  }
  const ScriptCheck check = platform::script::CheckScriptFile(file, reason);
  if (check == ScriptCheck::Bad) {
    std::fprintf(stderr, "krablo: %s %s\n", path.c_str(), reason.c_str());
    return false;
  }
  // It is read as the replay goes, until the program ends.
  static platform::script::ScriptReader reader(check == ScriptCheck::Good ? file : nullptr);
  platform::script::TakeRecordingHeader(reader, config);
  replay = &reader;
  return true;
}

// The folder of the score file, made if missing; nullopt (with the reason said) if it cannot be.
std::optional<std::string> ReadyDataDirectory(const platform::sdl::DesktopOptions& options) {
  const std::optional<std::string> path =
      platform::sdl::DataDirectory(options, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!path) {
    std::fprintf(stderr, "krablo: no folder for the score file: neither XDG_DATA_HOME nor HOME is set\n");
    return std::nullopt;
  }
  std::string error;
  if (!platform::sdl::MakeDataDirectory(*path, error)) {
    std::fprintf(stderr, "krablo: cannot make the folder %s: %s\n", path->c_str(), error.c_str());
    return std::nullopt;
  }
  return path;
}

// With a hall (and no replay, which is someone's run played again), what the run sends, into
// `hall`; false (said) when its files have no place.
bool ReadyHall(const platform::sdl::DesktopOptions& options, const platform::sdl::DesktopSettings& settings,
               const platform::MachineConfig& config, std::optional<platform::sdl::HallRunSetup>& hall) {
  if (settings.hall.empty() || !options.replay.empty()) return true;
  std::string error;
  if (const std::optional<std::string> url = platform::hall_client::SessionsUrl(settings.hall, error)) {
    hall = platform::sdl::PrepareHallRun(*url, options.record, options.daily,
                                         config.file_directory + "/" + kScoreFileName, error);
  }
  if (!hall) std::fprintf(stderr, "krablo: %s\n", error.c_str());
  return hall.has_value();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace platform::sdl;
  // Before anything else: a signal from here on ends the program as leaving it does.
  platform::CatchCloseSignals();
  DesktopOptions options;
  if (const std::optional<int> status = platform::AnswerCommandLine(DesktopInterface(options), argc, argv)) {
    return *status;
  }
  DesktopSettings settings;
  if (const std::optional<int> status = SettleSettings(options, settings)) return *status;
  const std::optional<std::string> data_directory = ReadyDataDirectory(options);
  if (!data_directory) return kNoDataDirectory;
  platform::MachineConfig config;
  config.command_line = options.command_line;
  config.file_directory = *data_directory;
  config.time_of_day_ticks = options.daily ? platform::DailyTimeOfDay(options.day.value_or(platform::Today()))
                                           : platform::BiosTicksAt(platform::MicrosecondsSinceMidnight());
  platform::script::ScriptReader* replay = nullptr;
  if (!options.replay.empty() && !ReadReplay(options.replay, config, replay)) return platform::kUsageErrorStatus;
  std::optional<HallRunSetup> hall;
  if (!ReadyHall(options, settings, config, hall)) return kNoDataDirectory;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!StartVideo()) return kNoWindow;
  // It lives until the program ends, inside Run.
  DesktopHost host(config);
  // Refused before the window opens.
  std::string reason;
  const std::string record = hall ? hall->recording : options.record;
  if (!record.empty() && !host.Record(record, reason)) {
    std::fprintf(stderr, "krablo: cannot write %s: %s\n", record.c_str(), reason.c_str());
    SDL_Quit();
    return platform::kUsageErrorStatus;
  }
  if (hall) {
    const std::string url = hall->sessions_url;
    host.SendTo(std::make_unique<HallRun>(std::move(*hall), PostTo(url)));
  }
  if (!host.Open(options, settings)) {
    SDL_Quit();
    return kNoWindow;
  }
  if (replay != nullptr) host.Replay(*replay, options.replay, options.speed.value_or(1));
  host.Run();
}
