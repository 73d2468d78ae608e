// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/sounds.h"

#include "assets/generator/synth.h"

namespace {

// Peak levels in steps around 80h: moderate, so that the speaker's pulse widths stay in their
// even range.
constexpr double kMusic = 30, kEffect = 34;

// Note numbers.
constexpr int C4 = 60, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71;
constexpr int C5 = 72, D5 = 74, E5 = 76, G5 = 79, A5 = 81, C6 = 84;

// A rising arpeggio that opens onto a ringing chord.
Signal StartUp() {
  Signal s;
  const int run[] = {C5, E5, G5, C6};
  for (int i = 0; i < 4; ++i) {
    Play(s, Note{.start = 0.11 * i, .seconds = 0.3, .hz = Pitch(run[i]), .timbre = Timbre::Bell, .level = 0.8, .decay = 0.12});
  }
  for (int n : {C5, E5, G5, C6}) {
    Play(s, Note{.start = 0.46, .seconds = 0.8, .hz = Pitch(n), .timbre = Timbre::Bell, .level = 0.45, .decay = 0.3, .vibrato = 0.08});
  }
  Play(s, Note{.start = 0.46, .seconds = 0.8, .hz = Pitch(C4), .timbre = Timbre::Soft, .level = 0.5, .decay = 0.35});
  return s;
}

// Three quick calls and a held major chord, brass over a bass.
Signal GameStart() {
  Signal s;
  struct Call {
    double at, len;
    int top, low;
  };
  const Call calls[] = {{0.0, 0.12, G4, C4}, {0.14, 0.12, G4, C4}, {0.28, 0.12, G4, C4},
                        {0.42, 0.30, C5, E4}, {0.74, 0.12, A4, F4}, {0.88, 0.74, E5, G4}};
  for (const Call& c : calls) {
    Play(s, Note{.start = c.at, .seconds = c.len, .hz = Pitch(c.top), .timbre = Timbre::Brass, .level = 0.8, .attack = 0.02, .decay = 2, .vibrato = c.len > 0.5 ? 0.12 : 0});
    Play(s, Note{.start = c.at, .seconds = c.len, .hz = Pitch(c.low), .timbre = Timbre::Brass, .level = 0.5, .attack = 0.02, .decay = 2});
  }
  Play(s, Note{.start = 0.88, .seconds = 0.74, .hz = Pitch(C5), .timbre = Timbre::Brass, .level = 0.45, .attack = 0.03, .decay = 1.5});
  Play(s, Note{.start = 0.88, .seconds = 0.74, .hz = Pitch(C4 - 12), .timbre = Timbre::Soft, .level = 0.6, .decay = 1});
  return s;
}

// Four falling steps, the last one sagging.
Signal GameOver() {
  Signal s;
  const int steps[] = {G4, F4 + 1, F4, E4};
  for (int i = 0; i < 3; ++i) {
    Play(s, Note{.start = 0.2 * i, .seconds = 0.19, .hz = Pitch(steps[i]), .timbre = Timbre::Brass, .level = 0.8, .attack = 0.015, .decay = 0.6});
  }
  Play(s, Note{.start = 0.6, .seconds = 0.45, .hz = Pitch(E4), .hz_end = Pitch(E4) * 0.94, .timbre = Timbre::Brass, .level = 0.85, .attack = 0.02, .decay = 0.8, .vibrato = 0.35});
  Play(s, Note{.start = 0.0, .seconds = 1.05, .hz = Pitch(C4 - 12), .timbre = Timbre::Soft, .level = 0.35, .attack = 0.05, .decay = 1});
  return s;
}

// Good-bye: two soft notes down a fifth.
Signal Exit() {
  Signal s;
  Play(s, Note{.start = 0.0, .seconds = 0.25, .hz = Pitch(D5), .timbre = Timbre::Bell, .level = 0.8, .decay = 0.15});
  Play(s, Note{.start = 0.2, .seconds = 0.45, .hz = Pitch(G4), .timbre = Timbre::Bell, .level = 0.8, .decay = 0.18});
  Play(s, Note{.start = 0.2, .seconds = 0.45, .hz = Pitch(B4), .timbre = Timbre::Bell, .level = 0.4, .decay = 0.18});
  return s;
}

// A dry tick: a high blip inside a burst of bright noise.
Signal Click() {
  Signal s;
  Play(s, Note{.seconds = 0.021, .hz = 1800, .hz_end = 1200, .timbre = Timbre::Sine, .level = 0.8, .attack = 0.0005, .decay = 0.004});
  Play(s, Noise{.seconds = 0.021, .hz = 3500, .hz_end = 2500, .q = 2, .level = 0.6, .attack = 0.0003, .decay = 0.003, .seed = 7});
  return s;
}

// A whoosh that rises with a run of sparkles.
Signal RowClear() {
  Signal s;
  Play(s, Noise{.seconds = 0.75, .hz = 400, .hz_end = 4000, .q = 3, .level = 0.9, .attack = 0.15, .decay = 0.35, .seed = 11});
  const int run[] = {C5, E5, G5, A5, C6, E5 + 12};
  for (int i = 0; i < 6; ++i) {
    Play(s, Note{.start = 0.08 + 0.09 * i, .seconds = 0.2, .hz = Pitch(run[i]), .timbre = Timbre::Bell, .level = 0.45, .decay = 0.06});
  }
  return s;
}

struct SplatRecipe {
  double thud_hz;      // the body of the blow, falling an octave and more
  double squish_hz;    // where the wet noise starts
  double squish_end;   // and where it ends
  double length;       // of the noise
  uint32_t seed;
  double drip_at;      // 0: no drip after the splat
};

// A thud, a wet squelch of filtered noise, and sometimes a drip.
Signal Splat(const SplatRecipe& r) {
  Signal s;
  Play(s, Note{.seconds = 0.18, .hz = r.thud_hz, .hz_end = r.thud_hz * 0.35, .timbre = Timbre::Soft, .level = 1.0, .attack = 0.001, .decay = 0.06});
  Play(s, Noise{.seconds = 0.05, .hz = 2500, .hz_end = 1200, .q = 1, .level = 0.8, .attack = 0.0005, .decay = 0.015, .seed = r.seed});
  Play(s, Noise{.start = 0.01, .seconds = r.length, .hz = r.squish_hz, .hz_end = r.squish_end, .q = 4, .level = 0.9, .attack = 0.01, .decay = r.length / 2.5, .seed = r.seed + 1});
  // Bubbles in the mess: short wet pops, fewer and softer as it settles.
  uint32_t dice = r.seed;
  double at = 0.06;
  for (int i = 0; i < 7 && at < r.length; ++i) {
    dice = dice * 1103515245u + 12345u;
    const double hz = 1400 + (dice >> 16) % 1800;
    Play(s, Noise{.start = at, .seconds = 0.035, .hz = hz, .hz_end = hz * 0.6, .q = 6, .level = 0.7 - 0.08 * i, .attack = 0.002, .decay = 0.012, .seed = dice});
    at += 0.045 + static_cast<double>((dice >> 8) % 50) / 1000.0;
  }
  if (r.drip_at > 0) {
    Play(s, Note{.start = r.drip_at, .seconds = 0.06, .hz = 900, .hz_end = 1700, .timbre = Timbre::Sine, .level = 0.35, .attack = 0.002, .decay = 0.02});
  }
  Smooth(s, 5000);
  return s;
}

}  // namespace

std::vector<SoundResource> RenderSounds() {
  return {
      {"StartUpSample", ToPcm(StartUp(), 28178, kMusic)},
      {"GameStartSample", ToPcm(GameStart(), 35966, kMusic)},
      {"GameOverSample", ToPcm(GameOver(), 23148, kMusic)},
      {"ExitSample", ToPcm(Exit(), 14453, kMusic)},
      {"ClickSample", ToPcm(Click(), 469, kEffect)},
      {"RowClearSample", ToPcm(RowClear(), 18750, kMusic)},
      {"SplatSample1", ToPcm(Splat({.thud_hz = 160, .squish_hz = 1600, .squish_end = 400, .length = 0.55, .seed = 21, .drip_at = 0}), 13033, kEffect)},
      {"SplatSample2", ToPcm(Splat({.thud_hz = 120, .squish_hz = 2200, .squish_end = 700, .length = 0.42, .seed = 31, .drip_at = 0.47}), 13149, kEffect)},
      {"SplatSample3", ToPcm(Splat({.thud_hz = 200, .squish_hz = 900, .squish_end = 2000, .length = 0.48, .seed = 41, .drip_at = 0}), 11595, kEffect)},
  };
}
