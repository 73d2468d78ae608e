// SPDX-License-Identifier: GPL-3.0-or-later
// When a watched game's high-score table is up. After a game the program fades its play
// screen to black, draws the table while the palette is black, and fades the table in to the
// palette it played in, with no wait of its own from the fade-out's first step to the
// fade-in's last: the first wait of the program after the watched game's end that finds the
// palette changed and back as it was at the end is on the table, whatever the player's input
// made of the time between (the look at the filled board ends at a key, or after ten seconds).
#pragma once
#include <array>
#include <cstdint>

#include "platform/clock.h"
#include "platform/video.h"

namespace platform::web {

class TableWatch {
 public:
  // The hall keeps a game's end in milliseconds: the game that ends within one of `ended` is
  // the watched one.
  explicit TableWatch(Clocks ended) : ended_(ended) {}

  // A game of the run ended at machine time `at`, with `video` as it was then.
  void GameEnded(Clocks at, const Video& video);
  // Asked where the program waits; true from the table's fade-in on.
  bool OnTable(const Video& video);

 private:
  enum class Stage { Before, Ended, Table };

  Clocks ended_;
  Stage stage_ = Stage::Before;
  std::array<uint8_t, 768> palette_{};  // the palette the watched game ended in
  uint64_t generation_ = 0;  // the video's generation at the last look at the palette
};

}  // namespace platform::web
