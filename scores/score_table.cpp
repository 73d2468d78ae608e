// SPDX-License-Identifier: GPL-3.0-or-later
#include "scores/score_table.h"

#include <string>

#include "assets/resources.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/screen.h"

namespace {

constexpr uint16_t kRowHeight = 19;
constexpr uint16_t kRightEdge = 205;
constexpr uint16_t kNameToScore = 4;  // the least room between a name and its score

constexpr uint8_t kFirstNameColour = 44;  // each plain row's name has a colour of its own
constexpr uint8_t kCountsShade = 26;

// The second line's numbers and the x each one ends at: Level, Lines, CrushedCount, KeyPresses.
constexpr uint16_t kLevelEnd = 50, kLinesEnd = 83, kCrushedEnd = 120, kKeysEnd = 170;

void DrawPanel() {
  FillBox(1, 1, kRightEdge, 192, 7);
  FillBox(5, 27, 206, 179, 26);
  DrawLine(0, 0, kRightEdge, 0, 15);
  // Sunken: dark at the top and left, light at the bottom and right.
  DrawLine(4, 26, 207, 26, 8);
  DrawLine(207, 26, 207, 180, 15);
  DrawLine(4, 26, 4, 180, 8);
  DrawLine(4, 180, 207, 180, 15);
}

// Raised: light at the top and left, dark at the bottom and right.
void DrawBar(uint16_t t) {
  FillBox(6, t + 28, 205, t + 45, 25);
  DrawLine(5, t + 27, 5, t + 45, 27);
  DrawLine(6, t + 27, 206, t + 27, 27);
  DrawLine(5, t + 46, 206, t + 46, 23);
  DrawLine(206, t + 28, 206, t + 45, 23);
}

void DrawRightAligned(uint16_t right, uint16_t y, const std::string& text, uint8_t colour, uint8_t shade) {
  DrawText(static_cast<uint16_t>(right - TextWidth(text, GameFont)), y, text, colour, shade, GameFont);
}

void DrawRow(uint16_t i, const ScoreEntry& e, bool highlighted) {
  const auto t = static_cast<uint16_t>(kRowHeight * i);
  if (highlighted) DrawBar(t);
  const auto name_colour = static_cast<uint8_t>(highlighted ? 13 : kFirstNameColour + i);
  const uint8_t score_colour = highlighted ? 15 : 29;
  const uint8_t counts_colour = highlighted ? 8 : 28;
  const std::string title = std::to_string(i + 1) + ". " + std::string(e.Name.Text());
  const std::string score = std::to_string(e.Score);
  const auto score_x = static_cast<uint16_t>(kRightEdge - TextWidth(score, GameFont));
  DrawTextWithin(7, t + 29, title, static_cast<uint16_t>(score_x - kNameToScore), name_colour, 0, GameFont);
  DrawText(score_x, t + 29, score, score_colour, 0, GameFont);
  const auto y = static_cast<uint16_t>(t + 38);
  DrawRightAligned(kLevelEnd, y, std::to_string(e.Level), counts_colour, kCountsShade);
  DrawRightAligned(kLinesEnd, y, std::to_string(e.Lines), counts_colour, kCountsShade);
  DrawRightAligned(kCrushedEnd, y, std::to_string(e.CrushedCount), counts_colour, kCountsShade);
  DrawRightAligned(kKeysEnd, y, std::to_string(e.KeyPresses), counts_colour, kCountsShade);
}

}  // namespace

void DrawScoreTable(const ScoreTable& table, uint16_t highlight) {
  DrawPanel();
  for (uint16_t i = 0; i < kTableRows; ++i) DrawRow(i, table[i], i == highlight);
  PutSilhouette(35, 182, 25, TableLegendLine);  // the column legend under the panel
  PutImage(15, 7, true, TableTitlePicture);
}
