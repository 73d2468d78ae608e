// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mouse_driver.h"

#include <algorithm>

namespace platform {
namespace {

// The driver's own pointer: a plain arrow with its tip at the top-left corner.
constexpr MouseDriver::PointerShape kDefaultPointer = {
    // screen mask
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F,
    // pointer mask
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

}  // namespace

MouseDriver::MouseDriver(bool installed) : installed_(installed), shape_(kDefaultPointer) {}

void MouseDriver::Service(Registers& regs) {
  if (!installed_) return;  // the vector points at an IRET: nothing answers
  switch (regs.ax) {
    case 0x00: Reset(regs); break;
    case 0x01: show_count_ = std::min(show_count_ + 1, 0); break;
    case 0x02: --show_count_; break;
    case 0x03:
      regs.bx = buttons_;
      regs.cx = x_;
      regs.dx = y_;
      break;
    case 0x07:
      x_min_ = std::min(regs.cx, regs.dx);
      x_max_ = std::max(regs.cx, regs.dx);
      Clamp();
      break;
    case 0x08:
      y_min_ = std::min(regs.cx, regs.dx);
      y_max_ = std::max(regs.cx, regs.dx);
      Clamp();
      break;
    case 0x09: {
      hot_x_ = static_cast<int16_t>(regs.bx);
      hot_y_ = static_cast<int16_t>(regs.cx);
      const auto* words = static_cast<const uint8_t*>(regs.data);
      for (size_t i = 0; i < shape_.size(); ++i) {
        shape_[i] = static_cast<uint16_t>(words[2 * i] | (words[2 * i + 1] << 8));
      }
      break;
    }
    case 0x0C:
      event_mask_ = regs.cx;
      routine_ = regs.routine;
      break;
    default: break;
  }
}

void MouseDriver::Reset(Registers& regs) {
  x_ = 320;
  y_ = 100;
  buttons_ = 0;
  x_min_ = 0, x_max_ = 639, y_min_ = 0, y_max_ = 199;
  show_count_ = -1;
  hot_x_ = 0, hot_y_ = 0;
  shape_ = kDefaultPointer;
  event_mask_ = 0;
  routine_ = nullptr;
  events_.clear();
  regs.ax = 0xFFFF;
  regs.bx = 2;
}

void MouseDriver::MoveTo(int pixel_x, int pixel_y) {
  if (!installed_) return;
  const uint16_t old_x = x_, old_y = y_;
  x_ = static_cast<uint16_t>(std::clamp(pixel_x * 2, 0, 0xFFFF));
  y_ = static_cast<uint16_t>(std::clamp(pixel_y, 0, 0xFFFF));
  Clamp();
  if (x_ != old_x || y_ != old_y) Event(kMoved);
}

void MouseDriver::Button(int button, bool pressed) {
  if (!installed_) return;
  const uint16_t bit = static_cast<uint16_t>(1u << button);
  if (((buttons_ & bit) != 0) == pressed) return;
  buttons_ = static_cast<uint16_t>(pressed ? buttons_ | bit : buttons_ & ~bit);
  static constexpr uint16_t kConditions[2][2] = {{kLeftReleased, kLeftPressed},
                                                 {kRightReleased, kRightPressed}};
  Event(kConditions[button][pressed ? 1 : 0]);
}

void MouseDriver::Clamp() {
  x_ = std::clamp(x_, x_min_, x_max_);
  y_ = std::clamp(y_, y_min_, y_max_);
}

void MouseDriver::Event(uint16_t conditions) {
  if (routine_ == nullptr || (conditions & event_mask_) == 0) return;
  Registers regs;
  regs.ax = conditions;
  regs.bx = buttons_;
  regs.cx = x_;
  regs.dx = y_;
  events_.push_back(regs);
}

bool MouseDriver::TakeEventCall(FarRoutine& routine, Registers& regs) {
  while (!events_.empty()) {
    regs = events_.front();
    events_.pop_front();
    if (routine_ != nullptr && (regs.ax & event_mask_) != 0) {
      routine = routine_;
      return true;
    }
  }
  return false;
}

}  // namespace platform
