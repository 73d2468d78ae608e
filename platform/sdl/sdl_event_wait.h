// Sleeping until the desktop has input or a timeout passes. On X11 it sleeps on the display's
// connection itself: SDL's own wait looks for events a dozen system calls at a time, twice a
// wake, which would cost more than the game.
#pragma once
#include <SDL.h>

namespace platform::sdl {

class EventWait {
 public:
  void Attach(SDL_Window* window);
  // True when input may have come, so that the caller should look for events now.
  bool Wait(int milliseconds);

 private:
  int display_fd_ = -1;
};

}  // namespace platform::sdl
