// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/title_screen.h"

#include "assets/resources.h"
#include "common/random.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "play/level_names.h"
#include "common/game_options.h"

namespace {

constexpr uint16_t kHallOfFameX = 67;
constexpr uint16_t kHallOfFameEnd = 205;  // the first x past the lines' box
constexpr uint16_t kBestY = 153;
constexpr uint16_t kCrusherY = 167;
constexpr uint16_t kTypistY = 181;
constexpr uint8_t kBoxFace = 7;
constexpr uint8_t kBoxText = 15;
constexpr uint8_t kBoxShade = 8;
constexpr uint8_t kBarEmpty = 16;
constexpr uint8_t kBarFull = 40;
// The height bar: a pixel row for each garbage row a game may start with.
constexpr uint16_t kBarLeft = 191, kBarRight = 203, kBarBottom = 122;
constexpr uint16_t kBarTop = kBarBottom - kHighestStartHeight + 1;

// The first entry of the highest count wins a tie: the better game takes the line.
template <typename Count>
const ScoreEntry& Leader(const ScoreTable& table, Count ScoreEntry::*count) {
  const ScoreEntry* leader = &table[0];
  for (const ScoreEntry& entry : table) {
    if (entry.*count > leader->*count) leader = &entry;
  }
  return *leader;
}

void DrawCentred(uint16_t centre, uint16_t y, std::string_view text) {
  DrawText(static_cast<uint16_t>(centre - TextWidth(text, GameFont) / 2), y, text, kBoxText, kBoxShade, GameFont);
}

void DrawFamousName(uint16_t y, const ScoreEntry& entry) {
  DrawTextWithin(kHallOfFameX, y, entry.Name.Text(), kHallOfFameEnd, kBoxText, kBoxShade, GameFont);
}

void DrawHallOfFame(const ScoreTable& table) {
  DrawFamousName(kBestY, table[0]);
  DrawFamousName(kCrusherY, Leader(table, &ScoreEntry::CrushedCount));
  DrawFamousName(kTypistY, Leader(table, &ScoreEntry::KeyPresses));
}

}  // namespace

void DrawCaret(uint16_t x, uint16_t y) { PutImage(x, y, true, *WalkerFrames[Random(16)]); }

void DrawTitleContents(ScoreTable table, NameField name) {
  DrawLine(0, 0, 205, 0, 15);  // the top edge, which the table screen draws over too
  PutImage(2, 2, true, TitlePicture);
  DrawText(kNameX, kNameY, name.Text(), kNameColour, kNameShade, GameFont);
  DrawCaret(static_cast<uint16_t>(TextWidth(name.Text(), GameFont) + kNameX + 1), kNameY);
  DrawHallOfFame(table);
}

void ShowStartLevel(uint8_t level) {
  FillBox(69, 113, 148, 122, kBoxFace);
  DrawCentred(109, 115, LevelNames[level]);
}

void ShowCrushMode(bool on) {
  FillBox(8, 113, 46, 122, kBoxFace);
  DrawCentred(27, 115, on ? "On" : "Off");
}

// Filled from the bottom.
void ShowStartHeight(uint8_t height) {
  if (height != kHighestStartHeight) FillBox(kBarLeft, kBarTop, kBarRight, kBarBottom - height, kBarEmpty);
  if (height != 0) FillBox(kBarLeft, kBarBottom + 1 - height, kBarRight, kBarBottom, kBarFull);
}
