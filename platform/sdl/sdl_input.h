// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's keyboard, mouse and game pads as the machine's: physical keys as XT scan codes,
// typed characters into the BIOS buffer, the pointer's window position as the mouse's, the
// pads' controls as the keys they stand for.
#pragma once
#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/key_map.h"
#include "platform/host/keyboard_feed.h"
#include "platform/machine.h"
#include "platform/script/recorder.h"
#include "platform/sdl/sdl_pads.h"
#include "platform/sdl/sdl_window.h"

namespace platform::sdl {

class DesktopInput {
 public:
  DesktopInput(Machine& machine, Window& window) : machine_(machine), window_(window), feed_(machine), pads_(feed_) {}

  // The keys the player moved, on the keyboard and the pads.
  void UseMaps(const KeyMap& keys, const PadMap& pads);
  // F12 is the host's own key: the machine never sees it, and `take` is called on its press.
  void OnScreenshotKey(std::function<void()> take) { take_screenshot_ = std::move(take); }
  // A key of the host's own, handled whether or not the machine is given the input; false
  // for any other event.
  bool HandleHostKey(const SDL_Event& event);
  // What reaches the machine is written down there too.
  void RecordTo(script::Recorder* recorder);
  // False for events that are not input.
  bool Handle(const SDL_Event& event);
  // Hands over the mouse's last position; motion is gathered until then.
  void FlushMotion();
  bool pads_plugged() const { return pads_.plugged(); }
  // The window lost the keyboard: every key and button goes up, the pads' too.
  void ReleaseAll();

 private:
  void KeyDown(const SDL_KeyboardEvent& event);
  void KeyUp(const SDL_KeyboardEvent& event);
  void Text(std::string_view utf8);
  void Type(std::u32string_view text, uint8_t scan_code);
  void Motion(int x, int y);
  void Button(const SDL_MouseButtonEvent& event);
  // Input reaches the machine through its timeline, at the time it has reached; `command`
  // is the same in the recording's words.
  template <typename Action>
  void Now(const std::string& command, Action action);

  Machine& machine_;
  Window& window_;
  KeyboardFeed feed_;
  GamePads pads_;
  script::Recorder* recorder_ = nullptr;
  KeyMap keys_;
  std::function<void()> take_screenshot_;
  std::optional<Point> motion_;
};

}  // namespace platform::sdl
