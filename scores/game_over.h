// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a game, once the walkers left are buried: the board fills, the tombstone shows
// with its sound, the player looks at it, and a good game enters the table and the file.
#pragma once
#include <cstdint>

#include "scores/score_file.h"

// The table row the score screen marks as new: 0..7; 8 when the last game did not enter the
// table, 9 before any game has ended.
inline constexpr uint16_t kNotEntered = 8;
inline constexpr uint16_t kNoGameYet = 9;
extern uint16_t HighlightRow;

// What the file holds besides the table, read again at game over and written back with it
// unchanged: the live options and name are the exit's to store.
struct StoredOptions {
  uint8_t start_level = 0;
  uint8_t start_height = 0;
  uint8_t crush_mode = 0;
  NameField name;
};

// Called once the keyboard is the BIOS's again and the walkers are buried, with the finished
// game as the table would hold it; returns with the filled board and the tombstone on the
// screen.
void GameOverStep(const ScoreEntry& finished);
// Paints the 240 cells of the play area as blocks, one wrapped diagonal after another.
void FillAnimation();
// Ranks the game in HighScores (a tie goes above), sets HighlightRow, and when it ranks
// inserts it, the last entry dropping out, and saves the file.
void EnterScore(const ScoreEntry& finished, const StoredOptions& stored);
