// SPDX-License-Identifier: GPL-3.0-or-later
// Typing the player's name on the title screen: a character at a time onto its end, or
// Backspace taking the last one off, the caret following.
#pragma once
#include <cstdint>

#include "scores/score_file.h"

inline constexpr uint8_t kBackspace = 8;
// A name fits only while its GameFont width stays below this.
inline constexpr uint16_t kNameFieldWidth = 137;

// Cuts `name` to the characters the field can show, as typing would have stopped: a name read
// from the file may be any 40 bytes.
void FitNameToField(NameField& name);

// `key` is Backspace or a character the GameFont has; a character that does not fit is
// dropped without a sound.
void EditPlayerName(uint8_t key);
