// SPDX-License-Identifier: GPL-3.0-or-later
// krablo-x-probe: what the window smoke test and the desktop benchmark do to a window that
// xdotool cannot: ask it to close as a window manager would, and time a key press until the
// window's picture changes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// From libXtst, whose headers Debian keeps apart from the library xdotool brings.
extern "C" int XTestFakeKeyEvent(Display* display, unsigned int keycode, Bool is_press, unsigned long delay);

namespace {

using Clock = std::chrono::steady_clock;

int Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  return 0;
}

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

std::vector<char> Grab(Display* display, Window window, const Area& region) {
  XImage* image = XGetImage(display, window, region.x, region.y, static_cast<unsigned>(region.width),
                            static_cast<unsigned>(region.height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<char> pixels(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * image->height);
  XDestroyImage(image);
  return pixels;
}

// Milliseconds from the key's press to the first picture that differs in `region`; -1 after a second.
double TimeKey(Display* display, Window window, unsigned keycode, const Area& region) {
  const std::vector<char> before = Grab(display, window, region);
  const Clock::time_point pressed = Clock::now();
  XTestFakeKeyEvent(display, keycode, True, 0);
  XFlush(display);
  double latency = -1;
  while (Clock::now() - pressed < std::chrono::seconds(1)) {
    if (Grab(display, window, region) != before) {
      latency = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
      break;
    }
  }
  XTestFakeKeyEvent(display, keycode, False, 0);
  XFlush(display);
  return latency;
}

// Keys are pressed in turn, one a trial, with a pause between trials for the game to settle.
int Latency(Display* display, Window window, const std::vector<std::string>& keys, int trials, const Area& region) {
  std::vector<double> times;
  for (int i = 0; i < trials; ++i) {
    const KeySym symbol = XStringToKeysym(keys[i % keys.size()].c_str());
    const double ms = TimeKey(display, window, XKeysymToKeycode(display, symbol), region);
    std::printf("trial %d %s: %.1f ms\n", i + 1, keys[i % keys.size()].c_str(), ms);
    if (ms >= 0) times.push_back(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  if (times.empty()) return 1;
  std::sort(times.begin(), times.end());
  std::printf("changed frames %zu of %d, median %.1f ms, fastest %.1f ms, slowest %.1f ms\n", times.size(), trials,
              times[times.size() / 2], times.front(), times.back());
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: krablo-x-probe close WINDOW\n"
               "       krablo-x-probe latency WINDOW TRIALS X Y WIDTH HEIGHT KEYSYM...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "krablo-x-probe: no display\n");
    return 1;
  }
  const Window window = std::strtoul(argv[2], nullptr, 0);
  const std::string command = argv[1];
  int status = 0;
  if (command == "close") {
    status = Close(display, window);
  } else if (command == "latency" && argc >= 9) {
    const Area region{std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])};
    status = Latency(display, window, std::vector<std::string>(argv + 8, argv + argc), std::atoi(argv[3]), region);
  } else {
    status = Usage();
  }
  XCloseDisplay(display);
  return status;
}
