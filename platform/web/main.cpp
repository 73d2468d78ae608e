// SPDX-License-Identifier: GPL-3.0-or-later
// krablo in a browser page: the game with sound, keyboard and mouse, its score file in the
// browser's own storage.
#include "platform/host/wall_clock.h"
#include "platform/web/web_host.h"

int main() {
  platform::MachineConfig config;
  // page.js mounts the browser's storage there and keeps what is written in it.
  config.file_directory = "/krablo";
  config.time_of_day_ticks = platform::BiosTicksAt(platform::MicrosecondsSinceMidnight());
  // It lives until the program ends, inside Run.
  platform::web::PageHost host(config);
  host.Run();
}
