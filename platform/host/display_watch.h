// SPDX-License-Identifier: GPL-3.0-or-later
// Tells whether what the monitor would show has changed since the last look: the video mode
// and DAC, the frame buffer or text page, the cursor and the mouse pointer.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace platform {

class DisplayWatch {
 public:
  // True the first time, and whenever anything shown differs from the last call.
  bool Changed(Machine& machine);
  // Something shown may have changed since the last call of Changed: video memory was
  // written through the machine, or the mode, the DAC, the cursor or the pointer moved. Costs
  // a few comparisons, where Changed compares the whole screen.
  bool Marked(Machine& machine) const;
  // A mode set clears the new mode's memory, which the program fills only afterwards: a
  // switch of mode is fit to show once the program waits, so that neither the cleared page
  // nor a half-drawn one comes between the picture before and the picture after.
  bool Settled(const Machine& machine, bool program_waits) const {
    return program_waits || (!first_ && machine.video().mode() == shown_.mode);
  }

 private:
  struct Shown {
    uint8_t mode = 0;
    uint64_t generation = 0;
    int cursor_column = 0, cursor_row = 0;
    bool pointer = false;
    int pointer_x = 0, pointer_y = 0, hot_x = 0, hot_y = 0;
    MouseDriver::PointerShape shape{};
    bool operator==(const Shown&) const = default;
  };

  static Shown ShownNow(Machine& machine);

  bool first_ = true;
  Shown shown_;
  uint64_t writes_ = 0;  // the video memory's write count at the last look
  std::vector<uint8_t> memory_;
};

}  // namespace platform
