// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/panels.h"

#include <cmath>
#include <string>
#include <string_view>

#include "graphics/font.h"
#include "graphics/screen.h"
#include "play/game_state.h"
#include "play/level_names.h"
#include "walkers/walker.h"

namespace {

constexpr uint8_t kScoreBoxColour = 7;
constexpr uint8_t kCounterColour = 25;
constexpr uint8_t kTextColour = 15;
constexpr uint8_t kTextShade = 8;

constexpr uint16_t kValuesEnd = 107;  // the score box's values end here, right-aligned

constexpr uint16_t kBarLeft = 5;
constexpr double kBarFull = 104;

constexpr uint16_t kPopulationLeft = 220, kPopulationRight = 223;
constexpr uint16_t kPopulationTop = 13, kPopulationBottom = 114;
constexpr double kPopulationFull = 101;
constexpr uint8_t kPopulationEmpty = 16, kPopulationFilled = 40;

// Rounded to the nearest whole pixel, halves away from zero.
uint16_t Pixels(double length) { return static_cast<uint16_t>(std::lround(length)); }

void ShowRightAligned(uint16_t y, std::string_view text) {
  DrawText(static_cast<uint16_t>(kValuesEnd - TextWidth(text, GameFont)), y, text, kTextColour, kTextShade,
           GameFont);
}

}  // namespace

void ShowScore() {
  FillBox(45, 5, kValuesEnd, 12, kScoreBoxColour);
  ShowRightAligned(5, std::to_string(Score));
}

void ShowLines() {
  FillBox(45, 14, kValuesEnd, 21, kScoreBoxColour);
  ShowRightAligned(14, std::to_string(Lines));
}

void ShowLevelName() {
  FillBox(44, 23, kValuesEnd, 31, kScoreBoxColour);
  ShowRightAligned(23, LevelNames[Level]);
}

void ShowCrushed(uint16_t value) {
  FillBox(260, 154, 293, 166, kCounterColour);
  const std::string text = std::to_string(value);
  DrawText(static_cast<uint16_t>(276 - TextWidth(text, GameFont) / 2), 158, text, kTextColour, kTextShade,
           GameFont);
}

void ShowPieceBar(PieceKind kind, uint16_t count, uint16_t scale) {
  const auto top = static_cast<uint16_t>(10 * kind + 69), bottom = static_cast<uint16_t>(top + 9);
  FillBox(kBarLeft, top, 109, bottom, 0);
  if (count == 0) return;
  // The multiplication first keeps an exact half exact, so it always rounds up.
  const uint16_t w = Pixels(count * kBarFull / scale);
  FillBox(kBarLeft, top, static_cast<uint16_t>(kBarLeft + w), bottom, static_cast<uint8_t>(kind + 1));
  // A bar rounded down to nothing has no inside, and its inside would reach over the frame.
  if (w == 0) return;
  FillBox(kBarLeft + 1, top + 1, static_cast<uint16_t>(kBarLeft + w - 1), bottom - 1, static_cast<uint8_t>(kind + 9));
}

void ShowPieceBars(const PieceStatistics& statistics) {
  const auto scale = static_cast<uint16_t>(statistics.PieceCountMax + 1);
  for (PieceKind kind = 0; kind < kPieceKinds; ++kind) ShowPieceBar(kind, statistics.PieceCounts[kind], scale);
}

void ShowPopulation() {
  if (WalkerCount != kMostWalkers) {
    const uint16_t empty = Pixels((kMostWalkers - WalkerCount) * kPopulationFull / kMostWalkers);
    FillBox(kPopulationLeft, kPopulationTop, kPopulationRight, static_cast<uint16_t>(empty + kPopulationTop),
            kPopulationEmpty);
  }
  if (WalkerCount != 0) {
    const uint16_t filled = Pixels(WalkerCount * kPopulationFull / kMostWalkers);
    FillBox(kPopulationLeft, static_cast<uint16_t>(kPopulationBottom - filled), kPopulationRight, kPopulationBottom,
            kPopulationFilled);
  }
}
