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

  bool first_ = true;
  Shown shown_;
  std::vector<uint8_t> memory_;
};

}  // namespace platform
