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
