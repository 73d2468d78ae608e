// SPDX-License-Identifier: GPL-3.0-or-later
// krablo in a browser page: the game with sound, keyboard and mouse, its score file in the
// browser's own storage.
#include "platform/daily_game.h"
#include "platform/host/wall_clock.h"
#include "platform/web/page.h"
#include "platform/web/web_host.h"

namespace {

// Every player of the day's game powers on at that day's time, so that all get the same pieces.
uint32_t PowerOnTimeOfDay() {
  if (!krablo_page_daily()) return platform::BiosTicksAt(platform::MicrosecondsSinceMidnight());
  const int64_t today = platform::Today();
  krablo_page_show_day(platform::DayText(today).c_str());
  return platform::DailyTimeOfDay(today);
}

}  // namespace

int main() {
  platform::MachineConfig config;
  // page.js mounts the browser's storage there and keeps what is written in it.
  config.file_directory = "/krablo";
  config.time_of_day_ticks = PowerOnTimeOfDay();
  // It lives until the program ends, inside Run.
  platform::web::PageHost host(config);
  // In the page's memory alone: the score file's folder is kept in the browser's storage.
  host.Run("/session.script");
}
