// SPDX-License-Identifier: GPL-3.0-or-later
// krablo-present-bench: what presenting frames costs on this display, the window's own
// surface (the way krablo draws) against SDL's OpenGL renderer, for a frame with one piece
// moved and for a frame changed all over, 60 frames a second.
// Usage: krablo-present-bench XVFB_PID [FRAMES]. Prints the processor time of this program
// and of the X server per presented frame.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/pc.h"
#include "platform/sdl/sdl_window.h"

namespace {

constexpr int kWidth = platform::kMode13Width, kHeight = platform::kMode13Height, kScale = 4;

// User plus system time of a process, in seconds, from /proc.
double ProcessSeconds(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  for (int i = 1; i <= 13 && stat >> field; ++i) {
  }
  unsigned long long user = 0, system = 0;
  stat >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

platform::RgbImage Frame(int n, bool all_over) {
  platform::RgbImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.rgb.assign(kWidth * kHeight * 3, 40);
  if (all_over) {
    for (size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = static_cast<uint8_t>(i * 7 + n * 3);
    return image;
  }
  const int top = (n * 2) % (kHeight - 8);
  for (int y = top; y < top + 8; ++y) {
    for (int x = 115; x < 151; ++x) image.rgb[(y * kWidth + x) * 3] = 255;
  }
  return image;
}

template <typename Present>
void Measure(const char* what, long xvfb_pid, int frames, Present present) {
  const double own_before = ProcessSeconds(getpid()), server_before = ProcessSeconds(xvfb_pid);
  for (int n = 0; n < frames; ++n) {
    present(n);
    SDL_PumpEvents();
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
  const double own = ProcessSeconds(getpid()) - own_before;
  const double server = ProcessSeconds(xvfb_pid) - server_before;
  std::printf("%-34s %6.3f ms krablo + %6.3f ms X server a frame = %5.1f %% of a core at 60 frames/s\n", what,
              1000 * own / frames, 1000 * server / frames, (own + server) / (frames / 60.0) * 100);
}

void SurfaceRuns(long xvfb_pid, int frames) {
  // Every row is offered for comparison, as the window gets them after a change of palette.
  const std::vector<uint8_t> every_row(kHeight, 1);
  for (bool all_over : {false, true}) {
    platform::sdl::Window window;
    if (!window.Open(kScale, false)) return;
    window.Present(Frame(0, all_over), every_row);
    Measure(all_over ? "window surface, all changed" : "window surface, one piece moved", xvfb_pid, frames,
            [&](int n) { window.Present(Frame(n, all_over), every_row); });
  }
}

void OpenGlRuns(long xvfb_pid, int frames) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  for (bool all_over : {false, true}) {
    SDL_Window* window = SDL_CreateWindow("KRABLO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth * kScale, 240 * kScale, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer == nullptr) {
      std::printf("OpenGL renderer: %s\n", SDL_GetError());
      return;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    Measure(all_over ? "OpenGL renderer, all changed" : "OpenGL renderer, one piece moved", xvfb_pid, frames, [&](int n) {
      const platform::RgbImage image = Frame(n, all_over);
      SDL_UpdateTexture(texture, nullptr, image.rgb.data(), kWidth * 3);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    });
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: krablo-present-bench XVFB_PID [FRAMES]\n");
    return 2;
  }
  const long xvfb_pid = std::atol(argv[1]);
  const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "krablo-present-bench: %s\n", SDL_GetError());
    return 1;
  }
  SurfaceRuns(xvfb_pid, frames);
  OpenGlRuns(xvfb_pid, frames);
  SDL_Quit();
  return 0;
}
