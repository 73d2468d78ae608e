// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/memory.h"

uint8_t StartVideoMode = 3;

namespace {

// What the display combination query answered; kept as the BIOS gave it.
uint8_t DisplaySupported = 0;
uint8_t ActiveDisplayCode = 0;

void SetVideoMode(uint8_t mode) {
  platform::Registers regs;
  regs.ax = mode;  // AH = 00h
  platform::Interrupt(0x10, regs);
}

uint8_t* PixelAt(uint16_t x, uint16_t y) {
  return platform::FrameBuffer() + static_cast<uint16_t>(y * kScreenWidth + x);
}

}  // namespace

void CheckVideoCard() {
  platform::Registers regs;
  regs.ax = 0x0F00;
  platform::Interrupt(0x10, regs);
  StartVideoMode = regs.al();

  regs = {};
  regs.ax = 0x1A00;
  platform::Interrupt(0x10, regs);
  DisplaySupported = regs.al();
  ActiveDisplayCode = regs.bl();
  if (DisplaySupported == 0x1A && ActiveDisplayCode >= 7) {
    SetGraphicsMode();
    return;
  }
  platform::WriteConsoleLine("Excuse , but I need at least VGA/MCGA video card!");
  platform::ExitProgram(0);
}

void SetGraphicsMode() { SetVideoMode(0x13); }

void SetTextMode() { SetVideoMode(3); }

void PrintMessage(std::string_view text) {
  SetVideoMode(StartVideoMode);
  platform::WriteConsoleLine(text);
}

void PutPixel(uint16_t x, uint16_t y, uint8_t colour) {
  *PixelAt(x, y) = colour;
  platform::PayVideoWrites(1);
}

namespace {

// Bresenham along the major axis: a decision value of exactly 0 never takes the minor step,
// so a line is the same whichever end it is drawn from.
template <class Plot>
void WalkLine(int major_start, int minor_start, int major_length, int minor_length,
              int minor_step, Plot plot) {
  int d = 2 * minor_length - major_length;
  int minor = minor_start;
  plot(major_start, minor);
  for (int major = major_start + 1; major <= major_start + major_length; ++major) {
    if (d > 0) {
      minor += minor_step;
      d += 2 * minor_length - 2 * major_length;
    } else {
      d += 2 * minor_length;
    }
    plot(major, minor);
  }
}

}  // namespace

void DrawLine(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
  int xs = x1, ys = y1, xe = x2, ye = y2;
  if (x1 > x2) std::swap(xs, xe), std::swap(ys, ye);
  const int dx = xe - xs;
  const int dy = ye > ys ? ye - ys : ys - ye;
  auto plot = [colour](int x, int y) {
    *PixelAt(static_cast<uint16_t>(x), static_cast<uint16_t>(y)) = colour;
  };
  if (dx > dy) {
    WalkLine(xs, ys, dx, dy, ys <= ye ? 1 : -1, plot);
  } else {
    if (ys > ye) std::swap(xs, xe), std::swap(ys, ye);
    WalkLine(ys, xs, dy, dx, xs <= xe ? 1 : -1, [&plot](int y, int x) { plot(x, y); });
  }
  platform::PayVideoWrites(static_cast<size_t>(std::max(dx, dy)) + 1);  // one pixel a step
}

void FillBox(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
  const uint16_t left = std::min(x1, x2), top = std::min(y1, y2);
  const uint16_t width = static_cast<uint16_t>(std::max(x1, x2) - left + 1);
  const uint16_t height = static_cast<uint16_t>(std::max(y1, y2) - top + 1);
  for (uint16_t row = 0; row < height; ++row) {
    std::memset(PixelAt(left, static_cast<uint16_t>(top + row)), colour, width);
  }
  platform::PayVideoWrites(size_t{width} * height);
}

void MoveBlock(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t up, uint16_t down,
               uint16_t right, uint16_t left) {
  const int rows = (y2 - y1 + 1) - up - down;
  const int columns = (x2 - x1 + 1) - right - left;
  if (rows <= 0 || columns <= 0) return;
  const int source_x = x1 + left, source_y = y1 + up;
  const int target_x = x1 + right, target_y = y1 + down;
  for (int i = 0; i < rows; ++i) {
    const int row = down != 0 ? rows - 1 - i : i;
    const uint8_t* source = PixelAt(static_cast<uint16_t>(source_x), static_cast<uint16_t>(source_y + row));
    uint8_t* target = PixelAt(static_cast<uint16_t>(target_x), static_cast<uint16_t>(target_y + row));
    // memmove copies as if through a buffer, which is what the directed copy guarantees
    // within a row: no pixel is read after it was overwritten.
    std::memmove(target, source, static_cast<size_t>(columns));
  }
  platform::PayVideoWrites(static_cast<size_t>(rows) * static_cast<size_t>(columns));
}
