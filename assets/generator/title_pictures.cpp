// SPDX-License-Identifier: GPL-3.0-or-later
// The title screen's pictures: the left panel with its buttons and labels, the right-hand
// panel around the population bar, the crushed counter and the PanelIcon, and the credits.
#include "assets/generator/font_art.h"
#include "assets/generator/pictures.h"
#include "platform/pc.h"

namespace {

// Colours of the panels.
constexpr uint8_t kPanel = 7, kDark = 252, kMiddle = 253, kLight = 254;
constexpr uint8_t kBlack = 16, kWhite = 15;
constexpr uint8_t kLabel = 15, kLabelShade = 16, kHint = 8, kHintShade = 30;
// The bevel of a raised button, as the title screen draws it when the button comes back up.
constexpr uint8_t kButtonLight = 30, kButtonDark = 26;

// A button in its raised look on the corners (x1, y1)-(x2, y2), the four corner pixels left
// to the panel. The face keeps a margin of two pixels inside the bevel free of the picture,
// so that pressing moves the picture one pixel down and right and raising moves it back.
void Button(Canvas& c, int x1, int y1, int x2, int y2) {
  c.Fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, kPanel);
  c.Line(x1, y1 + 1, x1, y2 - 1, kButtonLight);
  c.Line(x1 + 1, y1, x2 - 1, y1, kButtonLight);
  c.Set(x1 + 1, y1 + 1, kButtonLight);
  c.Set(x1 + 1, y2 - 1, kButtonLight);
  c.Line(x2, y1 + 1, x2, y2 - 1, kButtonDark);
  c.Line(x1 + 1, y2, x2 - 1, y2, kButtonDark);
  c.Set(x2 - 1, y1 + 1, kButtonDark);
  c.Set(x2 - 1, y2 - 1, kButtonDark);
}

// A solid triangle pointing along (dx, dy), `depth` pixels from base to tip, its middle at
// (cx, cy); a shaft three pixels thick trails `shaft` pixels behind the base.
void Arrow(Canvas& c, int cx, int cy, int dx, int dy, int depth, int shaft, uint8_t colour) {
  auto set = [&](int along, int across) {
    if (dx != 0) c.Set(cx + dx * along, cy + across, colour);
    else c.Set(cx + across, cy + dy * along, colour);
  };
  const int base = -(depth + shaft) / 2 + shaft;
  for (int i = 0; i < depth; ++i) {
    for (int j = i + 1 - depth; j < depth - i; ++j) set(base + i, j);
  }
  for (int i = 1; i <= shaft; ++i) {
    for (int j = -1; j <= 1; ++j) set(base - i, j);
  }
}

void Label(Canvas& c, int x, int y, const std::string& text, const Art& art) {
  Letter(c, x, y, text, art.font, kLabel, kLabelShade);
}

void LabelRight(Canvas& c, int right, int y, const std::string& text, const Art& art) {
  Label(c, right - TextWidth(art.font, text), y, text, art);
}

void Hint(Canvas& c, int x, int y, const std::string& text, const Art& art) {
  Letter(c, x, y, text, art.font, kHint, kHintShade);
}

// KRABLO in blocks of the board, one piece colour to a letter.
void Logo(Canvas& c, const Art& art) {
  static const char* const kLetters[6][5] = {
      {"#.#", "#.#", "##.", "#.#", "#.#"}, {"##.", "#.#", "##.", "#.#", "#.#"},
      {".#.", "#.#", "###", "#.#", "#.#"}, {"##.", "#.#", "##.", "#.#", "##."},
      {"#..", "#..", "#..", "#..", "###"}, {"###", "#.#", "#.#", "#.#", "###"}};
  static const uint8_t kEdge[6] = {4, 6, 2, 3, 1, 5};
  constexpr int kCell = 6, kTop = 22;
  int x = 36;
  for (int l = 0; l < 6; ++l) {
    for (int r = 0; r < 5; ++r) {
      for (int col = 0; col < 3; ++col) {
        if (kLetters[l][r][col] == '#') {
          DrawBlock(c, x + col * kCell, kTop + r * kCell, kCell, kCell, kEdge[l], kEdge[l] + 8);
        }
      }
    }
    x += 4 * kCell;
  }
  c.Put(44, kTop - 16, art.Sprite("WalkerFrame2").Scaled(2));
  c.Put(122, kTop - 16, art.Sprite("WalkerFrame13").Scaled(2));
  c.Put(158, kTop - 9, art.Sprite("SplatPicture1"));
  c.Put(164, kTop - 2, art.Sprite("SplatMark0").Cropped(0, 0, 9, 2));
}

// The small pictures before the hall-of-fame lines: a crown, a splat, a key cap.
void Crown(Canvas& c, int x, int y) {
  static const char* const kRows[] = {"#..#..#", "##.#.##", "#######", "#Y#R#Y#", "#######"};
  for (int r = 0; r < 5; ++r) {
    for (int col = 0; col < 7; ++col) {
      const char p = kRows[r][col];
      if (p != '.') c.Set(x + col, y + 1 + r, p == '#' ? 14 : p == 'Y' ? 43 : 249);
    }
  }
}

void KeyCap(Canvas& c, int x, int y) {
  c.Fill(x, y, x + 7, y + 6, kLight);
  c.Line(x + 7, y, x + 7, y + 6, kDark);
  c.Line(x, y + 6, x + 7, y + 6, kDark);
  c.Fill(x + 2, y + 2, x + 4, y + 3, kMiddle);
}

void HallOfFame(Canvas& c, const Art& art) {
  c.Fill(4, 150, 206, 189, 23);
  c.Bevel(3, 149, 207, 190, kDark, kLight);
  static const char* const kTitles[3] = {"Best", "Crusher", "Typist"};
  for (int i = 0; i < 3; ++i) {
    const int y = 153 + 14 * i;
    Letter(c, 18, y, kTitles[i], art.font, 14, kBlack);
    if (i < 2) c.Line(6, y + 10, 204, y + 10, 22);
  }
  Crown(c, 7, 153);
  c.Put(6, 165, art.Sprite("SplatPicture1").Cropped(0, 0, 11, 9));
  KeyCap(c, 7, 181);
}

void StartAndQuit(Canvas& c, const Art& art) {
  Button(c, 4, 60, 28, 83);
  Arrow(c, 16, 71, 1, 0, 8, 0, 2);
  Arrow(c, 15, 71, 1, 0, 6, 0, 10);
  Label(c, 33, 63, "Start game", art);
  Hint(c, 33, 73, "Enter", art);
  Button(c, 184, 59, 202, 71);
  for (int i = 0; i < 5; ++i) {
    c.Set(190 + i, 62 + i, 4);
    c.Set(194 - i, 62 + i, 4);
    c.Set(191 + i, 62 + i, 12);
    c.Set(195 - i, 62 + i, 12);
  }
  LabelRight(c, 180, 61, "Quit", art);
  Hint(c, 180 - TextWidth(art.font, "Esc"), 71, "Esc", art);
}

void Options(Canvas& c, const Art& art) {
  // CrushMode: the toggle, its label and the box where On or Off is written.
  Button(c, 7, 98, 25, 110);
  DrawBlock(c, 11, 101, 9, 3, 4, 12);
  c.Put(13, 104, art.Sprite("WalkerFrame0").Cropped(0, 5, 4, 3));
  Label(c, 7, 89, "Crush mode", art);
  Hint(c, 29, 101, "Tab", art);
  SunkenFrame(c, 8, 113, 46, 122);
  // The start level: two arrows and the box of the level name.
  LabelRight(c, 83, 101, "Level", art);
  Button(c, 86, 98, 99, 110);
  Arrow(c, 92, 103, -1, 0, 3, 3, kLabel);
  Button(c, 101, 98, 114, 110);
  Arrow(c, 107, 103, 1, 0, 3, 3, kLabel);
  SunkenFrame(c, 69, 113, 148, 122);
  // The start height: up and down, and the bar.
  LabelRight(c, 171, 101, "Height", art);
  Button(c, 174, 98, 187, 110);
  Arrow(c, 180, 103, 0, -1, 3, 2, kLabel);
  Button(c, 174, 112, 187, 124);
  Arrow(c, 180, 117, 0, 1, 3, 2, kLabel);
  SunkenFrame(c, 191, 100, 203, 122);
  c.Fill(191, 100, 203, 122, kBlack);
}

void NameField(Canvas& c, const Art& art) {
  Label(c, 7, 128, "Your name", art);
  Hint(c, 14 + TextWidth(art.font, "Your name"), 128, "type it here", art);
  c.Fill(6, 138, 165, 147, kBlack);
  SunkenFrame(c, 6, 138, 165, 147);
}

}  // namespace

void DrawBlock(Canvas& c, int x, int y, int w, int h, uint8_t edge, uint8_t face) {
  c.Fill(x, y, x + w - 1, y + h - 1, edge);
  if (w > 2 && h > 2) c.Fill(x + 1, y + 1, x + w - 2, y + h - 2, face);
}

void SunkenFrame(Canvas& c, int x1, int y1, int x2, int y2) {
  c.Line(x1 - 1, y1 - 1, x2 + 1, y1 - 1, kDark);
  c.Line(x1 - 1, y1 - 1, x1 - 1, y2 + 1, kDark);
  c.Line(x2 + 1, y1, x2 + 1, y2 + 1, kWhite);
  c.Line(x1, y2 + 1, x2 + 1, y2 + 1, kWhite);
}

Canvas DrawTitlePicture(const Art& art) {
  Canvas screen(platform::kMode13Width, platform::kMode13Height, kPanel);
  screen.Bevel(2, 2, 208, 190, kLight, kDark);
  screen.Fill(5, 5, 205, 55, kBlack);
  SunkenFrame(screen, 5, 5, 205, 55);
  Logo(screen, art);
  StartAndQuit(screen, art);
  screen.Line(4, 86, 206, 86, kDark);
  screen.Line(4, 87, 206, 87, kLight);
  Options(screen, art);
  NameField(screen, art);
  HallOfFame(screen, art);
  return screen.Cropped(2, 2, 207, 189);
}

Canvas DrawTitleSidePicture(const Art& art) {
  Canvas screen(platform::kMode13Width, platform::kMode13Height, kPanel);
  screen.Bevel(209, 3, 314, 192, kLight, kDark);
  // The population bar and its scale, five walkers to a mark.
  SunkenFrame(screen, 220, 13, 223, 114);
  screen.Fill(220, 13, 223, 114, kBlack);
  for (int i = 0; i <= 4; ++i) {
    const int y = 114 - (101 * i + 2) / 4;
    screen.Line(225, y, 227, y, kDark);
    Letter(screen, 229, y - 3, std::to_string(5 * i), art.small, kBlack, kBlack);
  }
  screen.Put(212, 4, art.Sprite("WalkerFrame0"));
  Letter(screen, 212, 118, "Walkers", art.font, kLabel, kLabelShade);
  // A big walker on a stack of blocks.
  screen.Fill(244, 8, 308, 112, kBlack);
  SunkenFrame(screen, 244, 8, 308, 112);
  static const uint8_t kRows[3][7] = {{4, 0, 3, 2, 2, 0, 6}, {4, 4, 3, 2, 3, 0, 6}, {1, 1, 1, 3, 3, 5, 6}};
  for (int r = 0; r < 3; ++r) {
    for (int col = 0; col < 7; ++col) {
      if (kRows[r][col] != 0) DrawBlock(screen, 245 + 9 * col, 89 + 8 * r, 9, 8, kRows[r][col], kRows[r][col] + 8);
    }
  }
  screen.Put(263, 63, art.Sprite("BigWalker"));
  screen.Put(247, 81, art.Sprite("WalkerFrame12"));
  screen.Put(292, 97, art.Sprite("WalkerFrame2"));
  screen.Put(252, 89, art.Sprite("SplatMark1"));
  Letter(screen, 276 - TextWidth(art.font, "Crush"), 16, "Crush", art.font, 12, 4, 2);
  Letter(screen, 276 - TextWidth(art.font, "or save?") / 2, 34, "or save?", art.font, 14, 6);
  // The crushed counter and the PanelIcon.
  Letter(screen, 276 - TextWidth(art.font, "Crushed") / 2, 143, "Crushed", art.font, kLabel, kLabelShade);
  SunkenFrame(screen, 260, 154, 293, 166);
  screen.Fill(260, 154, 293, 166, 25);
  SunkenFrame(screen, 236, 159, 244, 172);
  // Fine print at the bottom.
  Letter(screen, 214, 178, "BLOCKS FALL", art.small, 253, 253);
  Letter(screen, 214, 185, "WALKERS WALK", art.small, 253, 253);
  return screen.Cropped(209, 3, 106, 190);
}

Canvas DrawCreditsLine(const Art& art) {
  const std::string credits = "KRABLO - BLOCKS FALL, WALKERS WALK: CRUSH THEM OR SAVE THEM.  ` SOUND ON/OFF";
  Canvas line(304, 5);
  const int width = TextWidth(art.small, credits) - 1;  // no spacing after the last letter
  if (width > line.width) Fail("CreditsLine", "the credits are " + std::to_string(width) + " pixels wide");
  Letter(line, (line.width - width) / 2, 0, credits, art.small, 1, 1);
  return line;
}
