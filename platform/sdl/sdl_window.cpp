// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/host/frame_diff.h"

namespace platform::sdl {
namespace {

constexpr int kDefaultRefreshRate = 60;
// Rows are scaled as 00RRGGBBh words, then put into the surface in whatever format it has.
constexpr Uint32 kRowFormat = SDL_PIXELFORMAT_RGB888;

// A scale asked for that the desktop cannot hold is brought down to one it can, and said so:
// a window larger than the screen would show the picture cut.
int ChooseScale(int asked) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return asked > 0 ? asked : 1;
  if (asked == 0) return DefaultScale(usable.w, usable.h);
  const int scale = ScaleThatFits(asked, usable.w, usable.h);
  if (scale != asked) {
    std::fprintf(stderr, "krablo: --scale %d does not fit the desktop's %d x %d: the window opens at scale %d\n",
                 asked, usable.w, usable.h, scale);
  }
  return scale;
}

}  // namespace

Window::~Window() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool Window::Open(int scale, bool fullscreen) {
  // SDL would put the window's surface on a renderer's texture, which without a GPU costs a
  // software rasteriser's time for every frame; the X server's own image is all it needs.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const int units = ChooseScale(scale);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("KRABLO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             units * kUnitWidth, units * kUnitHeight, flags);
  if (window_ == nullptr) {
    std::fprintf(stderr, "krablo: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kUnitWidth, kUnitHeight);
  return true;
}

void Window::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  repaint_ = true;
}

Rect Window::picture() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return PictureRect(width, height);
}

int Window::refresh_rate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
    return kDefaultRefreshRate;
  }
  return mode.refresh_rate;
}

void Window::Present(const RgbImage& frame, const std::vector<uint8_t>& fresh_rows) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) {
    NoSurface();
    return;
  }
  if (surface->w != surface_width_ || surface->h != surface_height_ ||
      frame.width != shown_.width || frame.height != shown_.height) {
    Layout(*surface, frame);
    repaint_ = true;
  }
  const std::vector<Rect> bands =
      repaint_ ? std::vector<Rect>{Rect{0, 0, frame.width, frame.height}} : ChangedBands(shown_, frame, fresh_rows);
  if (bands.empty()) return;
  // The rows not marked are taken as shown: a frame that could not be drawn is drawn whole next.
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    repaint_ = true;
    return;
  }
  if (repaint_) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  updated_.clear();
  for (const Rect& band : bands) updated_.push_back(Draw(*surface, frame, band));
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (repaint_) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, updated_.data(), static_cast<int>(updated_.size()));
  }
  KeepShown(frame, bands);
  repaint_ = false;
}

// At a size the window manager gave it (none at all, or more than memory holds) the window
// may have no surface: the frame is not drawn, and the next one with a surface is drawn whole.
void Window::NoSurface() {
  repaint_ = true;
  if (said_no_surface_) return;
  said_no_surface_ = true;
  const std::string reason = SDL_GetError();
  std::fprintf(stderr, "krablo: the window cannot be drawn at its size (%s): it stays blank while it cannot\n",
               reason.empty() ? "no picture to draw in" : reason.c_str());
}

// Only the changed rows are copied: the rest are the same already.
void Window::KeepShown(const RgbImage& frame, const std::vector<Rect>& bands) {
  if (repaint_) {
    shown_ = frame;
    return;
  }
  const size_t stride = static_cast<size_t>(frame.width) * 3;
  for (const Rect& band : bands) {
    const auto first = frame.rgb.begin() + static_cast<std::ptrdiff_t>(band.y * stride);
    std::copy(first, first + static_cast<std::ptrdiff_t>(band.height * stride),
              shown_.rgb.begin() + static_cast<std::ptrdiff_t>(band.y * stride));
  }
}

void Window::Layout(const SDL_Surface& surface, const RgbImage& frame) {
  surface_width_ = surface.w;
  surface_height_ = surface.h;
  picture_ = PictureRect(surface.w, surface.h);
  column_sources_ = NearestSources(frame.width, picture_.width);
  row_sources_ = NearestSources(frame.height, picture_.height);
  first_column_ = FirstDestinations(column_sources_, frame.width);
  first_row_ = FirstDestinations(row_sources_, frame.height);
  row_.assign(static_cast<size_t>(picture_.width), 0);
}

SDL_Rect Window::Draw(SDL_Surface& surface, const RgbImage& frame, const Rect& band) {
  const int first = first_column_[band.x], end = first_column_[band.x + band.width];
  const int top = first_row_[band.y], bottom = first_row_[band.y + band.height];
  const int bytes_per_pixel = surface.format->BytesPerPixel;
  int built = -1;
  for (int y = top; y < bottom; ++y) {
    if (row_sources_[y] != built) {
      built = row_sources_[y];
      BuildRow(frame, built, first, end);
    }
    auto* target = static_cast<uint8_t*>(surface.pixels) + (picture_.y + y) * surface.pitch +
                   (picture_.x + first) * bytes_per_pixel;
    SDL_ConvertPixels(end - first, 1, kRowFormat, row_.data() + first, (end - first) * 4,
                      surface.format->format, target, surface.pitch);
  }
  return SDL_Rect{picture_.x + first, picture_.y + top, end - first, bottom - top};
}

void Window::BuildRow(const RgbImage& frame, int source_row, int first, int end) {
  const uint8_t* line = frame.rgb.data() + static_cast<size_t>(source_row) * frame.width * 3;
  for (int x = first; x < end; ++x) {
    const uint8_t* pixel = line + column_sources_[x] * 3;
    row_[x] = static_cast<uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
  }
}

}  // namespace platform::sdl
