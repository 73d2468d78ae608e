// SPDX-License-Identifier: GPL-3.0-or-later
// What the program tells its host about each game it plays, for a host that keeps the games
// a run finished (the hall of fame's verifier replays a player's input and takes the games
// from here, never from the player). Reporting costs no machine time and changes nothing in
// the run.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/clock.h"

namespace platform {

struct GameReport {
  std::string_view name;  // in the program's code page
  int32_t score = 0;
  uint16_t lines = 0;
  uint8_t level = 0;
  uint16_t crushed = 0;
  uint32_t keys = 0;
  bool crush_mode = false;
  uint8_t start_level = 0;
  uint8_t start_height = 0;
  Clocks started = 0;  // machine time, filled in by the machine
  Clocks ended = 0;
};

// A game begins now.
void GameStarted();
// The game begun last has ended with `report`.
void GameEnded(GameReport report);

}  // namespace platform
