#include "platform/sdl/sdl_event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

namespace platform::sdl {

void EventWait::Attach(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    display_fd_ = ConnectionNumber(info.info.x11.display);
  }
}

bool EventWait::Wait(int milliseconds) {
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
  if (display_fd_ < 0) return SDL_WaitEventTimeout(nullptr, milliseconds) == 1;
  pollfd display{display_fd_, POLLIN, 0};
  // A signal ends the sleep too: the caller looks at once.
  return poll(&display, 1, milliseconds) != 0;
}

}  // namespace platform::sdl
