// SPDX-License-Identifier: GPL-3.0-or-later
// The game's window: the monitor's picture scaled into the window's own surface, with only
// the changed parts sent to the screen.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/host/picture_layout.h"

namespace platform::sdl {

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // `scale` 0 sizes it for the desktop. False (with the reason on standard error) if no
  // window can be had.
  bool Open(int scale, bool fullscreen);
  void ToggleFullscreen();
  // The window was resized or uncovered: the next Present draws all of it.
  void Repaint() { repaint_ = true; }
  bool repaint_pending() const { return repaint_; }
  // Only the rows marked in `fresh_rows` (one byte a row) can differ from the frame before.
  void Present(const RgbImage& frame, const std::vector<uint8_t>& fresh_rows);
  // Where the picture is in window coordinates.
  Rect picture() const;
  int refresh_rate() const;
  SDL_Window* sdl_window() const { return window_; }
  // The last frame presented, as the window shows it scaled.
  const RgbImage& shown() const { return shown_; }

 private:
  void NoSurface();
  void Layout(const SDL_Surface& surface, const RgbImage& frame);
  // Scales one rectangle of the frame into the surface; returns where it went.
  SDL_Rect Draw(SDL_Surface& surface, const RgbImage& frame, const Rect& band);
  void BuildRow(const RgbImage& frame, int source_row, int first, int end);
  void KeepShown(const RgbImage& frame, const std::vector<Rect>& bands);

  SDL_Window* window_ = nullptr;
  bool repaint_ = true;
  bool said_no_surface_ = false;
  RgbImage shown_;
  int surface_width_ = 0, surface_height_ = 0;
  Rect picture_;
  std::vector<int> column_sources_, row_sources_, first_column_, first_row_;
  std::vector<uint32_t> row_;
  std::vector<SDL_Rect> updated_;
};

}  // namespace platform::sdl
