// The game on the bare board: the options at their defaults, no walker alive, no
// panel beyond the boxes, no rule beyond the start score and the row score, and a game end
// that only hands the keyboard back.
#include "play/game_services.h"

#include "play/keyboard_handler.h"

uint8_t StartLevel = 0;
uint8_t StartHeight = 0;
uint8_t FreeFreezeSwitch = 0;
uint8_t PlainPauseSwitch = 0;

Walker* WalkerList = nullptr;
uint8_t WalkerCount = 0;
void SpawnWalker(uint8_t) {}
void StepAllWalkers() {}
void DropWalkersAbove(uint8_t) {}
uint8_t CrushWalkers() { return 0; }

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

void ShowBossScreen() {}
void PlainPause() {}

void GameOverStep() { RestoreKeyboardVector(); }
