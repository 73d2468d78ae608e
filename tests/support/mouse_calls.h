// SPDX-License-Identifier: GPL-3.0-or-later
// A mouse driver call that passes nothing but its function number, as reset, show and hide are.
#pragma once
#include <cstdint>

#include "platform/mouse_driver.h"

namespace krablo_test {

inline void CallMouse(platform::MouseDriver& mouse, uint16_t function) {
  platform::Registers regs;
  regs.ax = function;
  mouse.Service(regs);
}

}  // namespace krablo_test
