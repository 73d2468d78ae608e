// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#if defined(KRABLO_X11) && defined(SDL_VIDEO_DRIVER_X11)
#define KRABLO_SEE_X11_QUEUE 1
#include <X11/Xlib.h>
#endif

namespace platform::sdl {
namespace {

// While input comes, or pads are plugged in, events are looked for this often: an input
// method's typed text and a pad's controls come by ways of their own, not the display's.
constexpr int64_t kLivelyPumpMicros = 16000;
// Input went quiet this long ago: the desktop is left alone, and only what is slow anyway
// (a pad plugged in, the screen saver held off) comes by other ways. An input method's text
// follows the key that chose it within a moment, and each look costs SDL some 40 us, more
// than the machine's run between two wakes while a sample plays.
constexpr int64_t kLivelyMicros = 250000;
constexpr int64_t kQuietPumpMicros = 250000;

}  // namespace

bool EventsQueued() { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; }

void EventWait::Attach(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    display_fd_ = ConnectionNumber(info.info.x11.display);
#if defined(KRABLO_SEE_X11_QUEUE)
    display_ = info.info.x11.display;
#endif
  }
}

void EventWait::Wait(int milliseconds) {
  if (EventsQueued() || DisplayQueued()) {
    readable_ = true;
  } else if (display_fd_ < 0) {
    readable_ = SDL_WaitEventTimeout(nullptr, milliseconds) == 1;
  } else {
    pollfd display{display_fd_, POLLIN, 0};
    // A signal ends the sleep too: the caller looks at once.
    readable_ = poll(&display, 1, milliseconds) != 0;
  }
}

// Events the display sent while the host waited for one of its replies sit in Xlib's queue,
// where a wait on the connection does not see them.
bool EventWait::DisplayQueued() const {
#if defined(KRABLO_SEE_X11_QUEUE)
  return display_ != nullptr && XEventsQueued(static_cast<Display*>(display_), QueuedAlready) > 0;
#else
  return false;
#endif
}

void EventWait::Pump(int64_t wall_micros, bool pads) {
  // Without a look into Xlib's queue, only looking often finds what waits there.
  const bool lively = pads || display_ == nullptr || wall_micros - last_event_ < kLivelyMicros;
  const int64_t interval = lively ? kLivelyPumpMicros : kQuietPumpMicros;
  if (!readable_ && !DisplayQueued() && wall_micros - last_pump_ < interval) return;
  SDL_PumpEvents();
  readable_ = false;
  last_pump_ = wall_micros;
  if (EventsQueued()) last_event_ = wall_micros;
}

}  // namespace platform::sdl
