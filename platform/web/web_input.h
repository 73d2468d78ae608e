// SPDX-License-Identifier: GPL-3.0-or-later
// The page's keyboard and mouse as the machine's: physical keys by their code as XT scan
// codes, typed characters into the BIOS buffer as on the desktop, the pointer over the
// picture as the mouse's.
#pragma once
#include <functional>
#include <optional>
#include <utility>

#include "platform/host/key_map.h"
#include "platform/host/keyboard_feed.h"
#include "platform/host/picture_layout.h"
#include "platform/machine.h"

namespace platform::web {

class PageInput {
 public:
  explicit PageInput(Machine& machine) : machine_(machine), feed_(machine) {}

  // The keys the player moved.
  void UseKeys(const KeyMap& keys) { keys_ = keys; }
  // A watch: the player's keys and mouse reach nothing, the watch's bar reaches `control`.
  void OnlyControls(std::function<void(int command, int value)> control) { control_ = std::move(control); }
  // Takes every event the page holds. True if the machine was given something to react to.
  bool TakeEvents();

 private:
  void KeyDown(const char* code, const char* text);
  void KeyUp(const char* code);
  void Button(int number, bool pressed, int x, int y);
  void Resized(int width, int height);
  void ReleaseAll();
  void FlushMotion();
  // Input reaches the machine through its timeline, at the time it has reached.
  template <typename Action>
  void Now(Action action);

  Machine& machine_;
  KeyboardFeed feed_;
  KeyMap keys_;
  Rect picture_;
  std::function<void(int command, int value)> control_;
  std::optional<Point> motion_;
  bool handed_ = false;
};

}  // namespace platform::web
