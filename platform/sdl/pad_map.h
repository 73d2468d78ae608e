// SPDX-License-Identifier: GPL-3.0-or-later
// Which PC key each control of a game pad holds down: the ones KeyForPadControl gives, unless
// the player moved them.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdl/pad_keys.h"

namespace platform::sdl {

inline constexpr int kPadControlCount = static_cast<int>(PadControl::Back) + 1;

// "DpadUp", "StickLeft", "A", "Start", ... as the settings file names them.
std::string_view PadControlName(PadControl control);
std::optional<PadControl> PadControlFromName(std::string_view name);

class PadMap {
 public:
  PadMap();
  Key KeyFor(PadControl control) const { return keys_[static_cast<int>(control)]; }
  void Move(PadControl control, Key key) { keys_[static_cast<int>(control)] = key; }

 private:
  std::array<Key, kPadControlCount> keys_;
};

// "A" to "Space": the reason when either is not a name; empty when the control was moved.
std::string MovePadControl(PadMap& map, std::string_view control, std::string_view pc_key);

// The map as settings lines, "pad.A = Up", one for every control.
std::string PadMapText(const PadMap& map);

}  // namespace platform::sdl
