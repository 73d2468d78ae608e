// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/synth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Harmonics above this are left out: the speaker's PWM cannot carry them cleanly.
constexpr double kTopHz = 7000;

double Weight(Timbre t, int n) {
  switch (t) {
    case Timbre::Sine: return n == 1 ? 1 : 0;
    case Timbre::Soft: return n > 4 ? 0 : 1.0 / (n * n);
    case Timbre::Square: return n % 2 == 1 ? 1.0 / n : 0;
    case Timbre::Brass: return 1.0 / n * std::exp(-0.18 * n);
    case Timbre::Bell: return n == 1 ? 1 : n == 2 ? 0.5 : n == 3 ? 0.3 : n == 5 ? 0.2 : 0;
  }
  return 0;
}

// Attack, decay and the release over the last 15 ms of the note.
double Envelope(double t, double seconds, double attack, double decay) {
  const double rise = attack > 0 ? std::min(1.0, t / attack) : 1;
  const double release = std::clamp((seconds - t) / 0.015, 0.0, 1.0);
  return rise * std::exp(-t / decay) * release;
}

Signal& Reserve(Signal& out, double start, double seconds, size_t* first, size_t* count) {
  *first = static_cast<size_t>(start * kSampleRate);
  *count = static_cast<size_t>(seconds * kSampleRate);
  if (out.size() < *first + *count) out.resize(*first + *count, 0.0f);
  return out;
}

}  // namespace

double Pitch(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void Play(Signal& out, const Note& note) {
  size_t first = 0, count = 0;
  Reserve(out, note.start, note.seconds, &first, &count);
  const double end_hz = note.hz_end > 0 ? note.hz_end : note.hz;
  double phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    double hz = note.hz * std::pow(end_hz / note.hz, t / note.seconds);
    hz *= std::pow(2.0, note.vibrato * std::sin(2 * kPi * 5.5 * t) / 12.0);
    phase += hz / kSampleRate;
    double v = 0;
    for (int n = 1; n * hz < kTopHz && n < 40; ++n) v += Weight(note.timbre, n) * std::sin(2 * kPi * n * phase);
    out[first + i] += static_cast<float>(note.level * v * Envelope(t, note.seconds, note.attack, note.decay));
  }
}

void Play(Signal& out, const Noise& noise) {
  size_t first = 0, count = 0;
  Reserve(out, noise.start, noise.seconds, &first, &count);
  uint32_t state = noise.seed;
  double low = 0, band = 0;  // a state-variable filter
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    state = state * 1664525u + 1013904223u;
    const double white = static_cast<double>(state >> 8) / (1 << 23) - 1.0;
    const double hz = noise.hz * std::pow(noise.hz_end / noise.hz, t / noise.seconds);
    const double f = 2 * std::sin(kPi * std::min(hz, 8000.0) / kSampleRate);
    low += f * band;
    const double high = white - low - band / noise.q;
    band += f * high;
    out[first + i] += static_cast<float>(noise.level * band * Envelope(t, noise.seconds, noise.attack, noise.decay));
  }
}

void Smooth(Signal& s, double hz) {
  const double a = 1 - std::exp(-2 * kPi * hz / kSampleRate);
  double y = 0;
  for (float& v : s) {
    y += a * (v - y);
    v = static_cast<float>(y);
  }
}

std::vector<uint8_t> ToPcm(const Signal& s, size_t length, double peak) {
  double top = 1e-9;
  for (float v : s) top = std::max(top, static_cast<double>(std::fabs(v)));
  std::vector<uint8_t> pcm(length, 0x80);
  // The knee: linear up to 70 % of the peak, then bending smoothly towards it.
  auto knee = [](double x) {
    const double a = std::fabs(x);
    const double bent = a < 0.7 ? a : 0.7 + 0.3 * std::tanh((a - 0.7) / 0.3);
    return x < 0 ? -bent : bent;
  };
  // Before the speaker's gate opens and after it closes the speaker is held low; so is it by
  // every value up to 93, whose pulse outlasts the 54 clocks of a 22 kHz period. Each end
  // glides between that level and the sound (20 ms, a quarter of a short sample), so that
  // neither the opening nor the closing of the gate is a step.
  constexpr double kSpeakerLow = 93;
  const size_t edge = std::max<size_t>(1, std::min<size_t>(length / 4, 441));
  auto edge_weight = [length, edge](size_t i) {
    const size_t from_end = std::min(i, length - 1 - i);
    return from_end >= edge ? 1.0 : 0.5 - 0.5 * std::cos(kPi * static_cast<double>(from_end) / edge);
  };
  for (size_t i = 0; i < length; ++i) {
    const double v = i < s.size() ? knee(s[i] / top * 1.1) / 1.1 * peak : 0;
    pcm[i] = static_cast<uint8_t>(std::lround(kSpeakerLow + edge_weight(i) * (128 + v - kSpeakerLow)));
  }
  return pcm;
}
