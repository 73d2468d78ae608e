// SPDX-License-Identifier: GPL-3.0-or-later
// The play screen's pictures: the heading beside the preview box, and the key caps beside the
// help texts.
#include "assets/generator/font_art.h"
#include "assets/generator/pictures.h"

namespace {

constexpr uint8_t kPanel = 7, kDark = 252, kMiddle = 253, kLight = 254;
constexpr uint8_t kWhite = 15, kBlack = 16, kLabel = 14, kLabelShade = 16;

// A small arrow head of depth 3 pointing along (dx, dy) with its tip at (x, y).
void Tip(Canvas& c, int x, int y, int dx, int dy, uint8_t colour) {
  for (int i = 0; i < 3; ++i) {
    for (int j = -i; j <= i; ++j) {
      if (dx != 0) c.Set(x - dx * i, y + j, colour);
      else c.Set(x + j, y - dy * i, colour);
    }
  }
}

// A key cap of the keyboard, with its top-left at (x, y).
void Cap(Canvas& c, int x, int y, int w, int h) {
  c.Fill(x, y, x + w - 1, y + h - 1, kLight);
  c.Line(x, y, x + w - 2, y, kWhite);
  c.Line(x, y, x, y + h - 2, kWhite);
  c.Line(x + w - 1, y, x + w - 1, y + h - 1, kDark);
  c.Line(x, y + h - 1, x + w - 1, y + h - 1, kDark);
  c.Line(x + 1, y + h - 2, x + w - 2, y + h - 2, kMiddle);
}

void ArrowCap(Canvas& c, int x, int y, int dx, int dy) {
  Cap(c, x, y, 11, 9);
  const int cx = x + 5, cy = y + 3;
  if (dx != 0) {
    c.Line(cx - 3, cy, cx + 3, cy, kBlack);
    Tip(c, cx + 3 * dx, cy, dx, 0, kBlack);
  } else {
    c.Line(cx, cy - 2, cx, cy + 2, kBlack);
    Tip(c, cx, cy + 2 * dy, 0, dy, kBlack);
  }
}

void WordCap(Canvas& c, int x, int y, int w, const std::string& word, const Art& art) {
  Cap(c, x, y, w, 9);
  Letter(c, x + (w - TextWidth(art.small, word) + 1) / 2, y + 1, word, art.small, kBlack, kBlack);
}

}  // namespace

Canvas DrawStatsPicture(const Art& art) {
  Canvas c(64, 33, kPanel);
  c.Bevel(0, 0, 63, 32, kLight, kDark);
  c.Bevel(1, 1, 62, 31, kWhite, kMiddle);
  Tip(c, 4, 7, -1, 0, 4);
  c.Line(5, 7, 9, 7, 4);
  Letter(c, 12, 4, "next", art.font, kLabel, kLabelShade);
  c.Line(4, 15, 59, 15, kMiddle);
  c.Line(4, 16, 59, 16, kWhite);
  Letter(c, 6, 20, "Pieces", art.font, kLabel, kLabelShade);
  Tip(c, 52, 27, 0, 1, 4);
  c.Line(52, 20, 52, 25, 4);
  return c;
}

Canvas DrawKeysPicture(const Art& art) {
  Canvas c(104, 48, kPanel);
  Letter(c, 46, 0, "Keys", art.font, kLabel, kLabelShade);
  c.Line(46, 7, 100, 7, kMiddle);
  ArrowCap(c, 4, 8, -1, 0);
  ArrowCap(c, 17, 8, 1, 0);
  ArrowCap(c, 4, 18, 0, 1);
  WordCap(c, 17, 18, 27, "SPACE", art);
  ArrowCap(c, 4, 28, 0, -1);
  WordCap(c, 17, 28, 27, "ENTER", art);
  WordCap(c, 4, 38, 17, "ESC", art);
  return c;
}
