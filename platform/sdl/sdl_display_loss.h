// SPDX-License-Identifier: GPL-3.0-or-later
// The window destroyed by another program (a window manager's kill, `xdotool windowclose`) or
// the connection to the X server lost (the server killed, the client cut off): either is the
// player's close. Xlib would end the program at the first error that follows; instead the
// errors are taken over, and from then on the host leaves the display alone.
#pragma once
#include <SDL.h>

namespace platform::sdl {

// Watches `window` and its display; nothing on a desktop that is not X11.
void WatchDisplay(SDL_Window* window);
// Looks at an event from the desktop for the window's destruction.
void NoticeDisplayEvent(const SDL_Event& event);
// The window or its display has gone.
bool DisplayGone();
// The program has ended with `code`: a display lost from now on, while SDL closes the window,
// ends the process at once with that code, for there is nothing left to save, and SDL would
// wait for the lost display's answer for ever.
void EndOnDisplayLoss(int code);

}  // namespace platform::sdl
