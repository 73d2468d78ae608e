// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing programs of the larger pictures. Each draws in the coordinates of the screen
// it appears on, so that it lines up with what the game draws around and over it.
#pragma once
#include <map>
#include <string>

#include "assets/generator/art_files.h"
#include "assets/generator/canvas.h"

struct Art {
  SourceFont font;   // GameFont
  SourceFont small;  // the capitals of the fine print
  std::map<std::string, Canvas> sprites;

  const Canvas& Sprite(const std::string& name) const;
};

Canvas DrawTitlePicture(const Art& art);
Canvas DrawTitleSidePicture(const Art& art);
Canvas DrawCreditsLine(const Art& art);
Canvas DrawStatsPicture(const Art& art);
Canvas DrawKeysPicture(const Art& art);
Canvas DrawGameOverPicture(const Art& art);
Canvas DrawTableTitlePicture(const Art& art);
Canvas DrawTableLegendLine(const Art& art);

// Shared strokes of the pictures.
// A block of the board, as the pieces are drawn: an edge in `edge`, the inside in `face`.
void DrawBlock(Canvas& c, int x, int y, int w, int h, uint8_t edge, uint8_t face);
// A frame sunk into the panel around the box (x1, y1)-(x2, y2), which it does not touch.
void SunkenFrame(Canvas& c, int x1, int y1, int x2, int y2);
