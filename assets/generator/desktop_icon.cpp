// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/desktop_icon.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "assets/generator/game_palette.h"
#include "platform/display.h"
#include "platform/files/png_writer.h"

namespace {

constexpr int kGrid = 16;
constexpr int kCell = 4;
// Whole multiples of the grid, so every pixel of the art stays square and sharp.
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

struct Cell {
  int column, row;
  uint8_t kind;  // a piece's colours, as the board draws kind k: k + 1 and k + 9
};

// Three rows of the stack with a hole at the right, and a piece coming down into it.
constexpr Cell kCells[] = {
    {0, 3, 1}, {1, 3, 1}, {2, 3, 3}, {0, 2, 4}, {1, 2, 3}, {3, 1, 2}, {3, 0, 2},
};

}  // namespace

Canvas DrawDesktopIcon(const Art& art) {
  Canvas icon(kGrid, kGrid);
  for (const Cell& cell : kCells) {
    DrawBlock(icon, cell.column * kCell, cell.row * kCell, kCell, kCell, cell.kind + 1, cell.kind + 9);
  }
  icon.Put(2, 0, art.Sprite("WalkerFrame0"));
  return icon;
}

bool WriteDesktopIcons(const Art& art, const std::string& dir) {
  const std::array<uint8_t, 768> palette = BuildGamePalette();
  std::array<uint8_t, 768> rgb8{};
  for (size_t i = 0; i < palette.size(); ++i) rgb8[i] = platform::WidenDac(palette[i]);
  const Canvas icon = DrawDesktopIcon(art);
  for (int size : kSizes) {
    const Canvas scaled = icon.Scaled(size / kGrid);
    const std::string folder = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (!platform::files::WriteIndexedPng(folder + "/krablo.png", size, size, scaled.pixels.data(), rgb8.data(), 0)) {
      return false;
    }
  }
  return true;
}
