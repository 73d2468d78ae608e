// The game on the bare board: the options at their defaults, no sound, no panel beyond the
// boxes, no rule beyond the start score and the row score, and a game end that hands the
// keyboard back and crushes the walkers left under a filled Board.
#include "play/game_services.h"

#include "play/keyboard_handler.h"
#include "walkers/walker.h"

uint8_t StartLevel = 0;
uint8_t StartHeight = 0;
uint8_t FreeFreezeSwitch = 0;
uint8_t PlainPauseSwitch = 0;

void ShowScore() {}
void ShowLines() {}
void ShowLevelName() {}
void ShowCrushed(uint16_t) {}
void ShowPopulation() {}
void ResetPieceStatistics() {}
void CountPiece(PieceKind) {}
void ChargeFreezeCost() {}
void AddDropBonus() {}
void AddCrushScore(uint8_t) {}
void AddLandingBonus() {}
void AddFullPopulationScore(uint8_t) {}
bool RaiseLevel() { return false; }

void PlaySampleAndWait(const Sample&) {}
void PlaySampleAnimated(const Sample&, bool) {}

void ShowBossScreen() {}
void PlainPause() {}

void GameOverStep() {
  RestoreKeyboardVector();
  Board.fill(kFilled);
  CrushWalkers();
}
