// The two hidden switches of the command line: one makes the freeze free and lets the game go
// on around a frozen piece, the other turns Tab into a plain pause.
#pragma once
#include <array>
#include <cstdint>

// Set by ScanSwitches for the whole run; nothing clears them again.
extern uint8_t FreeFreezeSwitch;
extern uint8_t PlainPauseSwitch;

// The switch words as the program keeps them: the length byte plain, the characters scrambled
// with SwitchKey as ScanSwitches scrambles every parameter. The plain words are nowhere in it.
extern const std::array<uint8_t, 1 + 6> FreeFreezeWord;
extern const std::array<uint8_t, 1 + 7> PlainPauseWord;

// Sets a switch for each parameter that is exactly its word; every other parameter is ignored
// without a word.
void ScanSwitches();
