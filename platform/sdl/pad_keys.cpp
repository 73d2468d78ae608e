// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/pad_keys.h"

#include <vector>

namespace platform::sdl {
namespace {

constexpr Key kUp = GreyKey(scancode::kUp), kDown = GreyKey(scancode::kDown), kLeft = GreyKey(scancode::kLeft),
              kRight = GreyKey(scancode::kRight);

}  // namespace

Key KeyForPadControl(PadControl control) {
  switch (control) {
    case PadControl::DpadUp:
    case PadControl::StickUp:
    case PadControl::A: return kUp;
    case PadControl::DpadDown:
    case PadControl::StickDown: return kDown;
    case PadControl::DpadLeft:
    case PadControl::StickLeft: return kLeft;
    case PadControl::DpadRight:
    case PadControl::StickRight: return kRight;
    case PadControl::B: return scancode::kSpace;
    case PadControl::X: return scancode::kBackspace;
    case PadControl::Y: return scancode::kTab;
    case PadControl::Start: return scancode::kEnter;
    case PadControl::Back: return scancode::kEsc;
  }
  return 0;
}

void PadKeys::Set(int pad, PadControl control, bool held) {
  const Key key = key_for_(control);
  if (held) {
    if (held_.insert({pad, control}).second && holders_[key]++ == 0) feed_.Press(key);
    return;
  }
  if (held_.erase({pad, control}) == 0) return;
  if (--holders_[key] == 0) {
    holders_.erase(key);
    feed_.Release(key);
  }
}

void PadKeys::Stick(int pad, StickAxis axis, int value) {
  const bool horizontal = axis == StickAxis::Horizontal;
  SetStickSide(pad, horizontal ? PadControl::StickLeft : PadControl::StickUp, -value);
  SetStickSide(pad, horizontal ? PadControl::StickRight : PadControl::StickDown, value);
}

void PadKeys::SetStickSide(int pad, PadControl side, int push) {
  if (push >= kStickPushed) {
    Set(pad, side, true);
  } else if (push < kStickReleased) {
    Set(pad, side, false);
  }
}

void PadKeys::ReleasePad(int pad) {
  std::vector<PadControl> held;
  for (const auto& [holder, control] : held_) {
    if (holder == pad) held.push_back(control);
  }
  for (PadControl control : held) Set(pad, control, false);
}

void PadKeys::Forget() {
  held_.clear();
  holders_.clear();
}

}  // namespace platform::sdl
