// SPDX-License-Identifier: GPL-3.0-or-later
// Sleeping until the desktop has input or a timeout passes, and asking for the desktop's events
// only when some may have come. On X11 it sleeps on the display's connection itself: SDL's own
// wait looks for events a dozen system calls at a time, twice a wake, which would cost more
// than the game; a look for events costs a handful, so it is made when the display has some
// queued, and otherwise rarely.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

// SDL's queue holds events.
bool EventsQueued();

class EventWait {
 public:
  void Attach(SDL_Window* window);
  // Returns when input may have come, or after `milliseconds`.
  void Wait(int milliseconds);
  // Brings the desktop's events into SDL's queue when some may have come, or often enough for
  // what comes by other ways than the display: `pads` are plugged in, whose controls SDL
  // reads only then.
  void Pump(int64_t wall_micros, bool pads);

 private:
  bool DisplayQueued() const;

  int display_fd_ = -1;
  void* display_ = nullptr;  // Xlib's Display, where the host can see its queue
  bool readable_ = false;    // the last wait saw input come
  int64_t last_pump_ = INT64_MIN / 2;
  int64_t last_event_ = INT64_MIN / 2;  // when a look last found events
};

}  // namespace platform::sdl
