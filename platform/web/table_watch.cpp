// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/table_watch.h"

namespace platform::web {
namespace {

// Saves the palette at the watched game's end, then compares it whenever the video's generation
// has moved on; once they match, the answer stays true.
constexpr Clocks kHallTimeGrain = ClocksFromMs(1);

}  // namespace

void TableWatch::GameEnded(Clocks at, const Video& video) {
  // With ended_ at 5000 ms, an end at 4999.5 ms is taken and one at 4998 ms passed over.
  if (stage_ != Stage::Before || at + kHallTimeGrain < ended_) return;
  stage_ = Stage::Ended;
  palette_ = video.dac();
  generation_ = video.generation();
}

bool TableWatch::OnTable(const Video& video) {
  if (stage_ == Stage::Ended && video.generation() != generation_) {
    generation_ = video.generation();
    if (video.dac() == palette_) stage_ = Stage::Table;
  }
  return stage_ == Stage::Table;
}

}  // namespace platform::web
