// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/scoring.h"

#include "assets/resources.h"
#include "common/game_options.h"
#include "common/levels.h"
#include "play/game_state.h"
#include "sound/sample_player.h"
#include "walkers/walker.h"

namespace {

constexpr int32_t kStartScorePerStep = 5000;
constexpr int32_t kFreezeCostUnit = 137;
constexpr uint16_t kLinesPerLevel = 11;

// The game's numbers are 32-bit words that wrap, never clamp.
void AddToScore(int32_t amount) {
  Score = static_cast<int32_t>(static_cast<uint32_t>(Score) + static_cast<uint32_t>(amount));
}

int32_t LevelFactor() { return int32_t{Level} + 1; }
int32_t WalkerFactor() { return int32_t{WalkerCount} + 1; }

// Doubling up to nine walkers, then a hundred thousand for each walker past four.
int32_t CrushAmount(uint8_t crushed) {
  if (crushed <= 9) return int32_t{1000} << crushed;
  return (int32_t{crushed} - 4) * 100000;
}

}  // namespace

void SetStartScore() { Score = (int32_t{StartLevel} + StartHeight) * kStartScorePerStep; }

void ChargeFreezeCost() { AddToScore(-kFreezeCostUnit * LevelFactor() * LevelFactor() * WalkerFactor()); }

void AddDropBonus() { AddToScore(WalkerFactor() * LevelFactor()); }

void AddCrushScore(uint8_t crushed) {
  const int32_t amount = CrushAmount(crushed);
  AddToScore(CrushMode ? amount : -amount);
}

void AddLandingBonus(int8_t row) { AddToScore(WalkerFactor() * LevelFactor() * row); }

void AddFullPopulationScore(uint8_t n) {
  if (CrushMode) {
    AddToScore(-LevelFactor() * 1500 * n);
    return;
  }
  AddToScore((10000 + 1000 * LevelFactor()) << (n - 1));
  if (n == 4) {
    AddToScore(LevelFactor() * 100000);
    PlaySampleAnimated(GameStartSample, StepAllWalkers);
  }
}

bool RaiseLevel() {
  if (Level >= kHighestLevel || LevelFactor() * kLinesPerLevel >= Lines) return false;
  ++Level;
  return true;
}
