// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker's sound to the page: the machine's samples, in pieces, into the audio thread's
// queue, kept near its mark. After a stretch of silence the page's audio rests, and costs
// nothing until the next sound wakes it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace platform::web {

class PageSound {
 public:
  // While the sound plays the page wakes this often to feed it: each piece is a message to the
  // audio thread and a wake of the page, so they are as long as the queue's cushion allows.
  static constexpr Clocks kFeedInterval = ClocksFromMs(20);

  explicit PageSound(Machine& machine) : machine_(machine) {}

  // Takes what the speaker rendered up to now and gives it to the page.
  void Feed();
  // True while the sound has to be rendered as machine time goes, not only where a wait ends:
  // the page plays it, or timer channel 2 may move the speaker by itself.
  bool Live() const;

 private:
  Machine& machine_;
  std::vector<int16_t> samples_;
  int silent_run_ = 0;  // the zero samples in a row at the end of what was taken
  bool resting_ = true;
};

}  // namespace platform::web
