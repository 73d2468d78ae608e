// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/pad_map.h"

#include "platform/host/key_map.h"

namespace platform::sdl {
namespace {

// In the order of PadControl.
constexpr std::string_view kControlNames[kPadControlCount] = {
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "StickUp", "StickDown", "StickLeft",
    "StickRight", "A", "B", "X", "Y", "Start", "Back",
};

}  // namespace

// The enum's value is the index, so the table must keep PadControl's order and length: a control
// added in the middle of one alone would shift every name after it.
std::string_view PadControlName(PadControl control) { return kControlNames[static_cast<int>(control)]; }

// The match is exact, case included. The index found is the control: "A" stands at 8, which is
// PadControl::A.
std::optional<PadControl> PadControlFromName(std::string_view name) {
  for (int i = 0; i < kPadControlCount; ++i) {
    if (kControlNames[i] == name) return static_cast<PadControl>(i);
  }
  return std::nullopt;
}

// Fills every entry, so KeyFor has a key for each control before any Move.
PadMap::PadMap() {
  for (int i = 0; i < kPadControlCount; ++i) keys_[i] = KeyForPadControl(static_cast<PadControl>(i));
}

// Both names are looked up before the map is touched, so a failure leaves it as it was.
std::string MovePadControl(PadMap& map, std::string_view control, std::string_view pc_key) {
  const std::optional<PadControl> moved = PadControlFromName(control);
  if (!moved) return "no control of a pad is named '" + std::string(control) + "'";
  const std::optional<Key> key = KeyFromName(pc_key);
  if (!key) return "'" + std::string(pc_key) + "' is no PC key's name";
  map.Move(*moved, *key);
  return "";
}

std::string PadMapText(const PadMap& map) {
  std::string text;
  for (int i = 0; i < kPadControlCount; ++i) {
    const auto control = static_cast<PadControl>(i);
    text += "pad." + std::string(PadControlName(control)) + " = " + std::string(KeyName(map.KeyFor(control))) + "\n";
  }
  return text;
}

}  // namespace platform::sdl
