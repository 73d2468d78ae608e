// SPDX-License-Identifier: GPL-3.0-or-later
// Game pads through SDL's game-controller interface, plugged in and out while the game runs,
// their controls handed on as the keys they stand for.
#pragma once
#include <SDL.h>

#include <map>

#include "platform/sdl/pad_keys.h"
#include "platform/sdl/pad_map.h"

namespace platform::sdl {

class GamePads {
 public:
  explicit GamePads(KeyboardFeed& feed) : keys_(feed) {}
  ~GamePads();
  GamePads(const GamePads&) = delete;
  GamePads& operator=(const GamePads&) = delete;

  // Starts SDL's game controllers; the pads already there arrive as if just plugged in.
  // False (and no pads) when SDL cannot.
  static bool Start();
  // False for events that are not a pad's.
  bool Handle(const SDL_Event& event);
  bool plugged() const { return !open_.empty(); }
  void UseMap(const PadMap& map) {
    keys_.UseKeys([map](PadControl control) { return map.KeyFor(control); });
  }
  // Every key was let go for them.
  void Forget() { keys_.Forget(); }

 private:
  void Added(int device_index);
  void Removed(SDL_JoystickID pad);

  PadKeys keys_;
  std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace platform::sdl
