// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the end of a game and of the high-score screen.
#include "assets/generator/font_art.h"
#include "assets/generator/pictures.h"

#include <string_view>

namespace {

constexpr uint8_t kStone = 20, kStoneLight = 23, kStoneDark = 18;

// The outline of the headstone: a slab whose top is a half round.
bool InStone(int x, int y) {
  constexpr int kLeft = 6, kRight = 71, kTop = 2, kBottom = 52;
  constexpr int kRadius = (kRight - kLeft) / 2;
  if (x < kLeft || x > kRight || y < kTop || y > kBottom) return false;
  const int cy = kTop + kRadius;
  if (y >= cy) return true;
  const int dx = 2 * x - (kLeft + kRight), dy = 2 * (y - cy);
  return dx * dx + dy * dy <= 4 * kRadius * kRadius;
}

}  // namespace

Canvas DrawGameOverPicture(const Art& art) {
  Canvas c(78, 59);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      if (!InStone(x, y)) continue;
      const bool edge_light = !InStone(x - 1, y) || !InStone(x, y - 1);
      const bool edge_dark = !InStone(x + 1, y) || !InStone(x, y + 1);
      c.Set(x, y, edge_light ? kStoneLight : edge_dark ? kStoneDark : kStone);
    }
  }
  // Grass at the foot of the stone.
  static constexpr std::string_view kGrass =
      "..#.#..##.#...#.#.##..#.#...##.#..#.#..#.##..#..#.#.##..#...#.#..##.#.#..#.";
  for (int x = 0; x < c.width; ++x) {
    c.Fill(x, 53, x, 58, x % 3 == 0 ? 2 : 120);
    if (kGrass[static_cast<size_t>(x) % kGrass.size()] == '#') c.Set(x, 52, 10);
  }
  Letter(c, 39 - TextWidth(art.font, "GAME"), 14, "GAME", art.font, 12, 4, 2);
  Letter(c, 39 - TextWidth(art.font, "OVER"), 30, "OVER", art.font, 12, 4, 2);
  c.Line(20, 9, 57, 9, kStoneDark);
  c.Line(20, 46, 57, 46, kStoneDark);
  c.Put(36, 47, art.Sprite("WalkerFrame8").Cropped(0, 0, 4, 5));
  return c;
}

Canvas DrawTableTitlePicture(const Art& art) {
  Canvas c(182, 15);
  const std::string title = "Hall of Fame";
  const int x = (182 - 2 * TextWidth(art.font, title)) / 2;
  Letter(c, x + 1, 1, title, art.font, 252, 252, 2);
  Letter(c, x, 0, title, art.font, 14, 248, 2);
  // A lighter top half on the letters.
  for (int y = 0; y < 6; ++y) {
    for (int px = 0; px < c.width; ++px) {
      if (c.At(px, y) == 14) c.Set(px, y, 44 + 24 * 2);
    }
  }
  c.Put(x - 18, 3, art.Sprite("WalkerFrame3").Scaled(1));
  c.Put(x - 10, 3, art.Sprite("WalkerFrame1"));
  c.Put(182 - x + 5, 3, art.Sprite("WalkerFrame9"));
  c.Put(182 - x + 13, 3, art.Sprite("WalkerFrame11"));
  return c;
}

Canvas DrawTableLegendLine(const Art& art) {
  Canvas c(140, 5);
  // Each word ends near the right edge of its column: Level at x 50, Lines 83, walkers
  // crushed 120, key presses 170 on the screen, which the line starts at x 35.
  struct Word {
    const char* text;
    int right;
  };
  static const Word kWords[] = {{"LEVEL", 54}, {"LINES", 85}, {"CRUSHED", 122}, {"KEYS", 172}};
  for (const Word& w : kWords) {
    Letter(c, w.right - 35 - TextWidth(art.small, w.text) + 1, 0, w.text, art.small, 1, 1);
  }
  return c;
}
