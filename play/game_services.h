// What a game asks of the modules around it: the options it is played with, the walkers, the
// scoring rules and panels, the boss screen and the game-over step.
#pragma once
#include <cstdint>

#include "playfield/board.h"

// The options of the title screen and the hidden switches of the command line.
extern uint8_t StartLevel;   // 0..9
extern uint8_t StartHeight;  // 0..23 garbage rows
extern uint8_t FreeFreezeSwitch;
extern uint8_t PlainPauseSwitch;

// The walkers.
class Walker;
extern Walker* WalkerList;  // newest first
extern uint8_t WalkerCount;  // at most 20
void SpawnWalker(uint8_t x);
void StepAllWalkers();
// The walkers above a row just taken out come down with the screen.
void DropWalkersAbove(uint8_t row);
// The sweep under a piece just locked: the number of walkers it crushed.
uint8_t CrushWalkers();

// The scoring rules and the panels beside the board.
void ShowScore();
void ShowLines();
void ShowLevelName();
void ShowCrushed(uint16_t value);
void ShowPopulation();
// Zeroes the piece counts and shows the empty bars.
void ResetPieceStatistics();
// Counts a locked piece of the kind and redraws its bar, or all of them at a new maximum.
void CountPiece(PieceKind kind);
void ChargeFreezeCost();
void AddDropBonus();
void AddCrushScore(uint8_t crushed);
void AddLandingBonus();
// For the n-th last of the rows just cleared, when it finds all twenty walkers alive.
void AddFullPopulationScore(uint8_t n);
// Raises the Level by one when the Lines call for it; true when it did.
bool RaiseLevel();

// Tab: the boss screen, or the plain pause with the hidden switch.
void ShowBossScreen();
void PlainPause();

// The end of a game: the keyboard handler goes, the board fills, the score is entered.
void GameOverStep();
