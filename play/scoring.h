// SPDX-License-Identifier: GPL-3.0-or-later
// The rules that change the Score of a game, and the one that raises its Level. CrushMode
// decides the moral: On pays for crushed walkers and charges for rows cleared while all
// twenty live; Off the other way round.
#pragma once
#include <cstdint>

// Score := (StartLevel + StartHeight) x 5000.
void SetStartScore();
// A freeze switched on with Backspace; the dearer the higher the Level and the more walkers.
void ChargeFreezeCost();
// Each fall step taken while the piece is dropped.
void AddDropBonus();
void AddCrushScore(uint8_t crushed);
// After every lock, `row` being where the piece's anchor rests.
void AddLandingBonus(int8_t row);
// For the row that `n` counts down to among the rows just cleared, when it finds all twenty
// walkers alive; four such rows at once in CrushMode Off also play the start sound.
void AddFullPopulationScore(uint8_t n);
// Raises the Level by one when the Lines call for it; true when it did.
bool RaiseLevel();
