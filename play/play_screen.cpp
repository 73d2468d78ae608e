// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/play_screen.h"

#include <cstdint>

#include "assets/resources.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "playfield/board.h"

namespace {

// The well's edges stand one pixel outside the play area on the left, right and bottom.
constexpr uint16_t kWellLeft = kBoardLeft - 1;
constexpr uint16_t kWellRight = kBoardRight + 1;
constexpr uint16_t kWellBottom = kBoardBottom + 1;

// A box or a line between two corners, inclusive.
struct Figure {
  uint16_t x1, y1, x2, y2;
  uint8_t colour;
};

constexpr Figure kGround[] = {
    {1, 1, 208, 192, 7},    // the left part
    {kBoardLeft, 0, kBoardRight, kBoardBottom, 0},  // the play area
};

// Each framed box is three boxes over one another: the edge colours, then the inside.
constexpr Figure kFramedBoxes[] = {
    {4, 34, 45, 66, 8},    {5, 35, 45, 66, 15},  {5, 35, 44, 65, 0},    // preview
    {4, 2, 110, 32, 8},    {5, 3, 109, 32, 15},  {5, 3, 109, 31, 7},    // score
    {4, 68, 110, 139, 8},  {5, 69, 110, 139, 15}, {5, 69, 109, 138, 0},  // statistics
    {4, 141, 110, 192, 15}, {5, 142, 110, 192, 8}, {5, 142, 109, 191, 7},  // help
};

// The well: dark on the left, light at the bottom and on the right.
constexpr Figure kWellEdges[] = {
    {kWellLeft, 0, kWellLeft, kWellBottom, 8},
    {kBoardLeft, kWellBottom, kBoardRight, kWellBottom, 15},
    {kWellRight, kWellBottom, kWellRight, 0, 15},
};

struct Label {
  uint16_t x, y;
  const char* text;
  uint8_t colour;
};

constexpr Label kLabels[] = {
    {7, 5, "Score :", 14},      {7, 14, "Lines  :", 14},     {7, 23, "Level  :", 14},
    {52, 152, "Move piece", 15}, {52, 162, "Drop piece", 15}, {52, 172, "Rotate", 15},
    {52, 182, "Quit game", 15},
};

}  // namespace

void DrawPlayScreen() {
  for (const Figure& b : kGround) FillBox(b.x1, b.y1, b.x2, b.y2, b.colour);
  for (const Figure& l : kWellEdges) DrawLine(l.x1, l.y1, l.x2, l.y2, l.colour);
  for (const Figure& b : kFramedBoxes) FillBox(b.x1, b.y1, b.x2, b.y2, b.colour);
  PutImage(6, 143, true, KeysPicture);
  for (const Label& l : kLabels) DrawText(l.x, l.y, l.text, l.colour, 0, GameFont);
  PutImage(47, 34, true, StatsPicture);
}
