// SPDX-License-Identifier: GPL-3.0-or-later
// The page's keyboard and mouse as the machine's: physical keys by their code as XT scan
// codes, typed characters into the BIOS buffer as on the desktop, the pointer over the
// picture as the mouse's.
#pragma once
#include <functional>
#include <optional>
#include <string>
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
  // What reaches the machine is written down there too.
  void RecordTo(script::Recorder* recorder);
  // A watch: the player's keys and mouse reach nothing, the watch's bar reaches `control`.
  void OnlyControls(std::function<void(int command, int value)> control) { control_ = std::move(control); }
  // Gives the machine every event the page holds, at the time it has reached.
  void TakeEvents();

 private:
  void KeyDown(const char* code, const char* text);
  void KeyUp(const char* code);
  void Button(int number, bool pressed, int x, int y);
  void Resized(int width, int height);
  void ReleaseAll();
  void FlushMotion();
  // Input reaches the machine through its timeline, at the time it has reached; a recording
  // writes it down as `command`.
  template <typename Action>
  void Now(const std::string& command, Action action);

  Machine& machine_;
  KeyboardFeed feed_;
  KeyMap keys_;
  script::Recorder* recorder_ = nullptr;
  Rect picture_;
  std::function<void(int command, int value)> control_;
  std::optional<Point> motion_;
};

}  // namespace platform::web
