// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_display_loss.h"

#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>

#if defined(KRABLO_X11) && defined(SDL_VIDEO_DRIVER_X11)
#define KRABLO_WATCH_X11 1
#include <X11/Xlib.h>
#endif

namespace platform::sdl {
namespace {

bool gone = false;
bool ending = false;
int end_code = 0;

#if defined(KRABLO_WATCH_X11)
void Lose(const char* what) {
  if (gone) return;
  gone = true;
  std::fprintf(stderr, "krablo: %s\n", what);
}

::Window watched = 0;
XErrorHandler earlier_handler = nullptr;

// Every request on the window fails once it is destroyed, and some are on their way before the
// news of it comes; once it has gone, no error matters any more. Others are SDL's as before.
int OnXError(Display* display, XErrorEvent* error) {
  if (gone || error->resourceid == watched) {
    Lose("the window was destroyed from outside");
    return 0;
  }
  return earlier_handler != nullptr ? earlier_handler(display, error) : 0;
}

int OnConnectionLost(Display*) {
  Lose("lost the connection to the display");
  return 0;
}

// Instead of Xlib's exit: the call that met the loss returns its failure, unless the program
// has ended already.
void StayAfterConnectionLost(Display*, void*) {
  if (!ending) return;
  std::fflush(nullptr);
  std::_Exit(end_code);
}
#endif

}  // namespace

void WatchDisplay(SDL_Window* window) {
#if defined(KRABLO_WATCH_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  watched = info.info.x11.window;
  earlier_handler = XSetErrorHandler(&OnXError);
  XSetIOErrorHandler(&OnConnectionLost);
  XSetIOErrorExitHandler(info.info.x11.display, &StayAfterConnectionLost, nullptr);
  // SDL hands on the X server's own events, the window's destruction among them, only so.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
  (void)window;
#endif
}

void NoticeDisplayEvent(const SDL_Event& event) {
#if defined(KRABLO_WATCH_X11)
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && x.xdestroywindow.window == watched) Lose("the window was destroyed from outside");
#else
  (void)event;
#endif
}

bool DisplayGone() { return gone; }

void EndOnDisplayLoss(int code) {
  ending = true;
  end_code = code;
}

}  // namespace platform::sdl
