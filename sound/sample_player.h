// SPDX-License-Identifier: GPL-3.0-or-later
// Digitized sound through the PC speaker: pulse widths written to timer channel 2 from a timer
// interrupt at the sample rate, and the waits that animate the panel meanwhile.
#pragma once
#include <array>
#include <cstdint>

#include "assets/sample.h"
#include "platform/cpu.h"

// The switch that silences every sample: the grave-accent key toggles it.
extern uint8_t SoundOn;
// Set while bytes are still to go out; the interrupt clears it after the last one.
extern uint8_t Playing;
// Stands in for the odd and even ticks while a sample holds the timer: it flips every
// BeatPeriod interrupts.
extern uint8_t Beat;
extern uint16_t BeatCounter;
extern uint16_t BeatPeriod;
// The sample in play and the index of its next byte.
extern const uint8_t* SampleData;
extern uint16_t SampleLength;
extern uint16_t SamplePosition;
// Where INT 8 goes when a sample ends: the game tick once it runs.
extern platform::InterruptHandler AfterSampleVector;

// For each sample value, the timer clocks the speaker stays low after the write: 64 for 0
// down to 1 for 255, 32 at the centre 80h.
extern const std::array<uint8_t, 256> PulseTable;

void StartSampleService();

// Starts playback and returns at once; Rate 0 keeps the timer at 18.2 Hz and the Beat as it is.
void StartSample(const uint8_t* data, uint16_t length, uint16_t rate);
// Puts the speaker, the timer and INT 8 back as they are between samples.
void StopSample();
void SampleHandler();

// What a wait steps before the panel icon each time: the walkers' StepAllWalkers during a
// game, kIconOnly where the walkers stand still or are gone.
using AnimationStep = void (*)();
inline constexpr AnimationStep kIconOnly = nullptr;

// Each plays the sample to its end before it returns, at once while SoundOn is off.
void PlaySampleAndWait(const Sample& s);
// Steps `also`, then the panel icon, once each Beat cycle.
void PlaySampleAnimated(const Sample& s, AnimationStep also);
// Waits n ticks, stepping `also` and the panel icon on the odd ones.
void WaitTicks(uint16_t n, AnimationStep also);
