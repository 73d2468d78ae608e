// Digitized sound through the PC speaker.
#pragma once
#include <cstdint>

// The switch that silences every sample: the grave-accent key toggles it.
extern uint8_t SoundOn;

// Set while a sample plays: the speaker is the sample player's until it ends.
extern uint8_t Playing;
