// SPDX-License-Identifier: GPL-3.0-or-later
// The two hidden switches of the command line, FreeFreezeSwitch and PlainPauseSwitch
// (common/game_options.h): their words, and the scan that sets them.
#pragma once
#include <array>
#include <cstdint>

// The switch words as the program keeps them: the length byte plain, the characters scrambled
// with SwitchKey as ScanSwitches scrambles every parameter. The plain words are nowhere in it.
extern const std::array<uint8_t, 1 + 6> FreeFreezeWord;
extern const std::array<uint8_t, 1 + 7> PlainPauseWord;

// Sets a switch for each parameter that is exactly its word; every other parameter is ignored
// without a word.
void ScanSwitches();
