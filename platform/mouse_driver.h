// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse driver behind INT 33h (functions 0, 1, 2, 3, 7, 8, 9 and 0Ch) and the mouse it
// reads: position in driver units, two buttons, and the event call into the program.
#pragma once
#include <array>
#include <cstdint>
#include <deque>

#include "platform/cpu.h"

namespace platform {

class MouseDriver {
 public:
  // Two pointer masks of 16 rows each: screen (AND) then pointer (XOR), bit 15 leftmost.
  using PointerShape = std::array<uint16_t, 32>;
  static constexpr uint16_t kMoved = 0x01, kLeftPressed = 0x02, kLeftReleased = 0x04,
                            kRightPressed = 0x08, kRightReleased = 0x10;

  explicit MouseDriver(bool installed);

  void Service(Registers& regs);  // INT 33h

  // The mouse itself, in pixels of the 320 x 200 screen.
  void MoveTo(int pixel_x, int pixel_y);
  void Button(int button, bool pressed);  // 0 left, 1 right

  // The mouse's interrupt: the machine takes the oldest event at an interrupt point. The call
  // goes to the routine and mask in force then, so a reset or a new routine drops older events.
  bool EventPending() const { return !events_.empty(); }
  bool TakeEventCall(FarRoutine& routine, Registers& regs);

  bool installed() const { return installed_; }
  bool pointer_visible() const { return installed_ && show_count_ >= 0; }
  // Where the pointer's hot spot is, in screen pixels.
  int pointer_x() const { return x_ / 2; }
  int pointer_y() const { return y_; }
  int hot_x() const { return hot_x_; }
  int hot_y() const { return hot_y_; }
  const PointerShape& shape() const { return shape_; }
  uint16_t x() const { return x_; }
  uint16_t y() const { return y_; }

 private:
  void Reset(Registers& regs);
  void Clamp();
  void Event(uint16_t conditions);

  bool installed_;
  uint16_t x_ = 320, y_ = 100, buttons_ = 0;
  uint16_t x_min_ = 0, x_max_ = 639, y_min_ = 0, y_max_ = 199;
  int show_count_ = -1;
  int hot_x_ = 0, hot_y_ = 0;
  PointerShape shape_{};
  uint16_t event_mask_ = 0;
  FarRoutine routine_ = nullptr;
  std::deque<Registers> events_;
};

}  // namespace platform
