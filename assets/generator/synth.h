// SPDX-License-Identifier: GPL-3.0-or-later
// A small synthesizer for the game's sounds: additive oscillators, envelopes, filtered noise,
// mixed in floating point at the samples' rate and turned into unsigned 8-bit PCM.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kSampleRate = 22050;

using Signal = std::vector<float>;

// Harmonic recipes for the additive oscillator: the weight of harmonic n is Weight(n).
enum class Timbre { Sine, Soft, Square, Brass, Bell };

// A note of `seconds` starting at `start` seconds into `out` (which grows as needed), its
// frequency gliding exponentially from `hz` to `hz_end`, with a short attack, an exponential
// decay of `decay` seconds' time constant and a gentle release at its end.
struct Note {
  double start = 0;
  double seconds = 0.1;
  double hz = 440;
  double hz_end = 0;  // 0: no glide
  Timbre timbre = Timbre::Soft;
  double level = 1;
  double attack = 0.005;
  double decay = 1e9;
  double vibrato = 0;  // depth in semitones, at 5.5 Hz
};
void Play(Signal& out, const Note& note);

// White noise through a resonant band-pass whose centre glides from `hz` to `hz_end`, with the
// same envelope rules as a note.
struct Noise {
  double start = 0;
  double seconds = 0.1;
  double hz = 1000;
  double hz_end = 1000;
  double q = 1;
  double level = 1;
  double attack = 0.002;
  double decay = 0.1;
  uint32_t seed = 1;
};
void Play(Signal& out, const Noise& noise);

// A one-pole low-pass over the whole signal.
void Smooth(Signal& s, double hz);

// Scales the peak to `peak` steps around 80h, rounds through a soft knee so nothing clips
// hard, fits the length exactly, and starts and ends where the speaker is held low.
std::vector<uint8_t> ToPcm(const Signal& s, size_t length, double peak);

// The frequency of a note by name number: 69 is A 440 Hz, one step a semitone.
double Pitch(int midi);
