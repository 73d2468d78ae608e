// SPDX-License-Identifier: GPL-3.0-or-later
// krablo in a browser page: the game with sound, keyboard and mouse, its score file in the
// browser's own storage. Started as `--watch RECORDING FOLDER STARTED ENDED` it plays a game
// of the hall instead: the recording's input on the machine it was recorded on, the score
// file the session began with in FOLDER (never the player's own), and the game's times in its
// session as a script writes them.
#include <cstdio>
#include <optional>
#include <string>

#include "platform/daily_game.h"
#include "platform/host/wall_clock.h"
#include "platform/program_options.h"
#include "platform/script/script.h"
#include "platform/script/script_feed.h"
#include "platform/script/script_time.h"
#include "platform/web/page.h"
#include "platform/web/web_host.h"

namespace {

// page.js mounts the browser's storage there and keeps what is written in it.
constexpr char kPlayerFolder[] = "/krablo";

struct WatchRequest {
  std::FILE* recording = nullptr;
  std::string folder;
  platform::web::WatchedGame game;
};

std::optional<WatchRequest> WatchAsked(int argc, char** argv) {
  if (argc != 6 || std::string(argv[1]) != "--watch" || std::string(argv[3]) == kPlayerFolder) return std::nullopt;
  const std::optional<platform::Clocks> started = platform::script::ParseTime(argv[4]);
  const std::optional<platform::Clocks> ended = platform::script::ParseTime(argv[5]);
  std::FILE* recording = std::fopen(argv[2], "r");
  if (!started || !ended || recording == nullptr) return std::nullopt;
  return WatchRequest{recording, argv[3], {*started, *ended}};
}

// Every player of the day's game powers on at that day's time, so that all get the same pieces.
uint32_t PowerOnTimeOfDay() {
  if (!krablo_page_daily()) return platform::BiosTicksAt(platform::MicrosecondsSinceMidnight());
  const int64_t today = platform::Today();
  krablo_page_show_day(platform::DayText(today).c_str());
  return platform::DailyTimeOfDay(today);
}

}  // namespace

int main(int argc, char** argv) {
  platform::MachineConfig config;
  config.file_directory = kPlayerFolder;
  const std::optional<WatchRequest> watch = WatchAsked(argc, argv);
  if (argc > 1 && !watch) {
    krablo_page_watch_report(kWatchFailed, 1, "the page gave the watch no recording to play");
    return platform::kUsageErrorStatus;
  }
  // Read as the watch goes, until the program ends.
  static platform::script::ScriptReader reader(watch ? watch->recording : nullptr);
  if (watch) {
    platform::script::TakeRecordingHeader(reader, config);
    config.file_directory = watch->folder;
  } else {
    config.time_of_day_ticks = PowerOnTimeOfDay();
  }
  // It lives until the program ends, inside Run.
  platform::web::PageHost host(config);
  if (watch) host.Watch(reader, watch->game);
  // In the page's memory alone: the score file's folder is kept in the browser's storage.
  host.Run("/session.script");
}
