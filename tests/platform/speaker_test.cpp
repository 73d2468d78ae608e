// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <cstdio>
#include <vector>

#include "platform/pit.h"
#include "platform/speaker_taps.h"
#include "tests/support/sound_level.h"

namespace platform {
namespace {

constexpr Clocks kSamplePeriod = 54;  // the sample player's 22096 Hz
constexpr double kSampleHz = static_cast<double>(kPitHz) / kSamplePeriod;

// A square tone on channel 2, as SpeakerTone sets it up at time 0.
Pit Tone(uint32_t divisor) {
  Pit pit;
  pit.SetGate(2, true, 0);
  pit.WriteControl(0xB6, 0);
  pit.WriteCounter(2, static_cast<uint8_t>(divisor), 0);
  pit.WriteCounter(2, static_cast<uint8_t>(divisor >> 8), 0);
  return pit;
}

// Renders [0, until) of a tone, bringing the speaker up to date every step[i % size] clocks.
std::vector<int16_t> RenderTone(uint32_t divisor, Clocks until, const std::vector<Clocks>& steps,
                                bool data_enabled = true) {
  const Pit pit = Tone(divisor);
  Speaker speaker;
  speaker.SetEnabled(true);
  Clocks t = 0;
  for (size_t i = 0; t < until; ++i) {
    t = std::min(until, t + steps[i % steps.size()]);
    speaker.AdvanceTo(t, pit, data_enabled);
  }
  std::vector<int16_t> out;
  speaker.TakeSamples(out);
  return out;
}

// Plays counts as the sample player does: channel 2 in mode 0 with low-byte counts, one per
// sample period, the speaker brought up to each write first.
struct PwmRun {
  std::vector<int16_t> samples;
  std::vector<int32_t> levels;  // Level() before each write
};

PwmRun PlayPwm(const std::vector<uint8_t>& counts) {
  Pit pit;
  Speaker speaker;
  speaker.SetEnabled(true);
  pit.SetGate(2, true, 0);
  pit.WriteControl(0x90, 0);
  PwmRun run;
  for (size_t n = 0; n < counts.size(); ++n) {
    const Clocks t = n * kSamplePeriod;
    speaker.AdvanceTo(t, pit, true);
    run.levels.push_back(speaker.Level());
    pit.WriteCounter(2, counts[n], t);
  }
  speaker.AdvanceTo(counts.size() * kSamplePeriod, pit, true);
  speaker.TakeSamples(run.samples);
  return run;
}

// Power per bin of the Hann-windowed signal, bins 0..n/2; x.size() is a power of two.
std::vector<double> PowerSpectrum(const std::vector<double>& x) {
  const size_t n = x.size();
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n; ++i) a[i] = x[i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n));
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / len);
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  std::vector<double> power(n / 2 + 1);
  for (size_t k = 0; k <= n / 2; ++k) power[k] = std::norm(a[k]);
  return power;
}

double PowerBetween(const std::vector<double>& power, double rate, double lo_hz, double hi_hz) {
  const double bin_hz = rate / (2.0 * (power.size() - 1));
  double sum = 0;
  for (size_t k = 0; k < power.size(); ++k) {
    if (k * bin_hz >= lo_hz && k * bin_hz <= hi_hz) sum += power[k];
  }
  return sum;
}

// Signal around `hz` against the noise between 20 Hz and 8 kHz, its harmonics left out: a
// pulse train whose trailing edges are placed by the sample value carries a second harmonic
// of its own (about -23 dB here), in the exact waveform as much as in its rendering.
double SnrDb(const std::vector<double>& x, double rate, double hz) {
  const std::vector<double> power = PowerSpectrum(x);
  double harmonics = 0;
  for (int h = 1; h * hz < 8000; ++h) harmonics += PowerBetween(power, rate, h * hz - 12, h * hz + 12);
  const double signal = PowerBetween(power, rate, hz - 12, hz + 12);
  const double noise = PowerBetween(power, rate, 20, 8000) - harmonics;
  return 10 * std::log10(signal / noise);
}

std::vector<double> Tail(const std::vector<int16_t>& x, size_t n) {
  return std::vector<double>(x.end() - static_cast<std::ptrdiff_t>(n), x.end());
}

using krablo_test::Rms;

TEST(Speaker, RendersExactly48000SamplesASecondWhateverTheSteps) {
  // The last sample of the second is done once the clock after it is known.
  const std::vector<int16_t> even = RenderTone(1193, kPitHz + 1, {kSamplePeriod});
  const std::vector<int16_t> ragged = RenderTone(1193, kPitHz + 1, {1, 7, 500, 3001, 13});
  EXPECT_EQ(even.size(), 48000u);
  EXPECT_EQ(even, ragged);
  EXPECT_EQ(RenderTone(1193, kPitHz, {kSamplePeriod}).size(), 47999u);
}

TEST(Speaker, SquareToneHasItsEnergyAtTheFundamental) {
  const std::vector<int16_t> out = RenderTone(1193, kPitHz, {kSamplePeriod});
  const std::vector<double> power = PowerSpectrum(Tail(out, 32768));
  const double hz = static_cast<double>(kPitHz) / 1193;
  const double fundamental = PowerBetween(power, 48000, hz - 12, hz + 12);
  const double total = PowerBetween(power, 48000, 0, 24000);
  // A square wave carries 8 / pi^2 of its power in the fundamental, a little more once
  // harmonics above 19 kHz are gone.
  EXPECT_NEAR(fundamental / total, 0.827, 0.01);
  EXPECT_LT(PowerBetween(power, 48000, 2 * hz - 12, 2 * hz + 12), total * 1e-5);
  // Loud, and with headroom.
  const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
  EXPECT_GT(*hi, 12000);
  EXPECT_LT(*hi, 30000);
  EXPECT_LT(-*lo, 30000);
}

TEST(Speaker, ToneAbove24kHzIsNearSilent) {
  const double loud = Rms(RenderTone(1193, kPitHz / 2, {kSamplePeriod}), 9600);
  const double high = Rms(RenderTone(40, kPitHz / 2, {kSamplePeriod}), 9600);  // 29.8 kHz
  std::printf("29.8 kHz tone against 1 kHz: %.1f dB\n", 20 * std::log10(high / loud));
  EXPECT_LT(high, loud * 0.015);
}

TEST(Speaker, SpeakerBitOffIsSilent) {
  const std::vector<int16_t> out = RenderTone(1193, kPitHz / 10 + 1, {kSamplePeriod}, false);
  EXPECT_EQ(out.size(), 4800u);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
}

TEST(Speaker, DisabledRendersNothingAndResumesOnTime) {
  const Pit pit = Tone(1193);
  Speaker speaker;
  speaker.AdvanceTo(kPitHz, pit, true);
  std::vector<int16_t> out;
  speaker.TakeSamples(out);
  EXPECT_TRUE(out.empty());
  speaker.SetEnabled(true);
  speaker.AdvanceTo(2 * kPitHz + 1, pit, true);
  speaker.TakeSamples(out);
  EXPECT_EQ(out.size(), 48000u);
  EXPECT_GT(Rms(out, 4800), 5000);
}

// The samples wait until somebody takes them or asks for the level: whenever that is, and even
// once the speaker is switched off, they are the ones a take at every step gives.
TEST(Speaker, SamplesAndLevelAreTheSameWheneverAskedFor) {
  const Pit pit = Tone(1193);
  Speaker each_step, seldom;
  each_step.SetEnabled(true);
  seldom.SetEnabled(true);
  std::vector<int16_t> taken_each_step, taken_seldom;
  int step = 0;
  for (Clocks t = 0; t < kPitHz / 2; t += 997, ++step) {
    each_step.AdvanceTo(t, pit, true);
    each_step.TakeSamples(taken_each_step);
    seldom.AdvanceTo(t, pit, true);
    if (step % 37 == 0) {
      ASSERT_EQ(seldom.Level(), each_step.Level()) << "at " << t;
    }
  }
  each_step.SetEnabled(false);
  seldom.SetEnabled(false);
  each_step.AdvanceTo(kPitHz, pit, true);
  seldom.AdvanceTo(kPitHz, pit, true);
  each_step.TakeSamples(taken_each_step);
  seldom.TakeSamples(taken_seldom);
  EXPECT_GT(taken_each_step.size(), 23000u);
  EXPECT_EQ(taken_seldom, taken_each_step);
}

// Silence, the speaker held high, silence, a tone, silence: each stretch brought up to date
// every `step` clocks.
std::vector<int16_t> RenderStretches(Clocks step) {
  Pit pit;
  Speaker speaker;
  speaker.SetEnabled(true);
  pit.SetGate(2, true, 0);
  pit.WriteControl(0x90, 0);  // a one-shot: channel 2's output is high from clock 100 on
  pit.WriteCounter(2, 100, 0);
  const struct {
    Clocks until;
    bool data;
  } stretches[] = {{kPitHz * 3 / 10, false}, {kPitHz * 8 / 10, true}, {kPitHz * 3 / 2, false},
                   {kPitHz * 2, true}, {kPitHz * 3 + 1, false}};
  Clocks t = 0;
  for (const auto& stretch : stretches) {
    if (stretch.until == kPitHz * 2) {
      pit.WriteControl(0xB6, t);
      pit.WriteCounter(2, 0xA9, t);  // 1193: 1 kHz
      pit.WriteCounter(2, 0x04, t);
    }
    while (t < stretch.until) {
      t = std::min(stretch.until, t + step);
      speaker.AdvanceTo(t, pit, stretch.data);
    }
  }
  std::vector<int16_t> out;
  speaker.TakeSamples(out);
  return out;
}

// A silent or steady speaker skips its slices; what comes out is what the slices give, to the bit.
TEST(Speaker, SteadyStretchesSoundAsSliceBySlice) {
  const std::vector<int16_t> fine = RenderStretches(5);
  const std::vector<int16_t> coarse = RenderStretches(kPitHz);
  ASSERT_EQ(fine.size(), 3u * 48000);
  EXPECT_GT(*std::max_element(fine.begin(), fine.begin() + 24000), 12000);  // the step up
  EXPECT_EQ(coarse, fine);
}

double MeanLevel(const std::vector<int32_t>& levels, size_t begin, size_t end) {
  double sum = 0;
  for (size_t i = begin; i < end; ++i) sum += levels[i];
  return sum / static_cast<double>(end - begin);
}

TEST(Speaker, ConstantDutyGivesItsLevelAndTheBlockerTakesItAway) {
  const size_t half = 11048;  // half a second at each duty
  std::vector<uint8_t> counts(half, 32);
  counts.resize(2 * half, 16);
  const PwmRun run = PlayPwm(counts);
  // High for 54 - count clocks of each period.
  const double full = Speaker::kFullLevel;
  EXPECT_NEAR(MeanLevel(run.levels, half - 4000, half), full * 22 / 54, full * 1e-3);
  EXPECT_NEAR(MeanLevel(run.levels, 2 * half - 4000, 2 * half), full * 38 / 54, full * 1e-3);

  // What is left of the carrier after the blocker is the faint fold-back of its harmonics
  // near 192 kHz.
  const size_t change = half * kSamplePeriod * Speaker::kSampleRate / kPitHz;
  const double step = 26000.0 * 16 / 54;
  EXPECT_LT(Rms(std::vector<int16_t>(run.samples.begin() + change - 4800, run.samples.begin() + change), 0),
            step * 0.02);
  EXPECT_LT(Rms(run.samples, run.samples.size() - 4800), step * 0.02);
  // The step comes through, and the blocker has only begun to take it away 1 ms later.
  double after = 0;
  for (size_t i = change + 28; i < change + 76; ++i) after += run.samples[i];
  EXPECT_NEAR(after / 48, step * 0.93, step * 0.07);
}

TEST(Speaker, SineAsPulseWidthsComesBackClean) {
  // An 8-bit 1 kHz sine within the linear stretch of the pulse table (count = 160 - sample),
  // kept to counts 1..53 so that no pulse fills its period.
  const size_t periods = 22096;
  std::vector<uint8_t> counts(periods);
  std::vector<double> duty(periods);
  for (size_t n = 0; n < periods; ++n) {
    const long sample = std::lround(133 + 26 * std::sin(2 * std::numbers::pi * 1000 * n / kSampleHz));
    counts[n] = static_cast<uint8_t>(std::clamp(160 - sample, 1L, 64L));
    duty[n] = static_cast<double>(kSamplePeriod - counts[n]);
  }
  const double duty_snr = SnrDb(std::vector<double>(duty.end() - 16384, duty.end()), kSampleHz, 1000);
  const double out_snr = SnrDb(Tail(PlayPwm(counts).samples, 32768), 48000, 1000);
  std::printf("1 kHz sine as PWM, SNR 20 Hz..8 kHz without harmonics: duty %.2f dB, speaker %.2f dB\n", duty_snr,
              out_snr);
  EXPECT_GT(duty_snr, 35);
  EXPECT_GT(out_snr, duty_snr - 1);
}

// --- Rendered edge by edge, heard as the slow way hears it ---

// Channel 2 programmed at `start` and left so; port 61h bit 1 is on from `start` and flips at
// each of `flips` (clocks after `start`).
struct EdgeRun {
  const char* name;
  Clocks start;
  uint8_t control;
  std::vector<uint8_t> count;
  std::vector<Clocks> flips;
  Clocks length;
};

Pit ProgrammedAt(const EdgeRun& run) {
  Pit pit;
  pit.SetGate(2, true, run.start);
  pit.WriteControl(run.control, run.start);
  for (uint8_t b : run.count) pit.WriteCounter(2, b, run.start);
  return pit;
}

bool DataAt(const EdgeRun& run, Clocks t) {
  const auto flipped = std::upper_bound(run.flips.begin(), run.flips.end(), t - run.start) - run.flips.begin();
  return flipped % 2 == 0;
}

// The input integrated clock by clock over slices of 1/192000 s (in units of 1/192000 clock,
// counted from the second `start` lies in), the 192-tap low-pass run over each output's window
// and rounded. Nothing is heard before `start`, nor of clock `start` before the slice it ends in.
std::vector<int32_t> SlowLevels(const EdgeRun& run) {
  constexpr int64_t kUnitsPerClock = 192000;
  constexpr auto kSlice = static_cast<int64_t>(kPitHz);
  const Clocks second = run.start / kPitHz * kPitHz;
  const auto since = static_cast<int64_t>(run.start - second);
  const int64_t first_slice = ((since + 1) * kUnitsPerClock - 1) / kSlice;
  const auto end_units = (since + static_cast<int64_t>(run.length)) * kUnitsPerClock;
  std::vector<int64_t> slices(static_cast<size_t>(end_units / kSlice + 2));
  const Pit pit = ProgrammedAt(run);
  for (Clocks c = run.start; c < run.start + run.length; ++c) {
    if (!DataAt(run, c) || !pit.Output(2, c)) continue;
    const auto begin = static_cast<int64_t>(c - second) * kUnitsPerClock;
    const int64_t slice = begin / kSlice;
    const int64_t split = std::min(begin + kUnitsPerClock, (slice + 1) * kSlice);
    if (slice >= first_slice) slices[static_cast<size_t>(slice)] += split - begin;
    slices[static_cast<size_t>(slice + 1)] += begin + kUnitsPerClock - split;
  }
  std::vector<int32_t> levels;
  for (int64_t m = first_slice / 4; (4 * m + 4) * kSlice < end_units; ++m) {
    int64_t sum = 0;
    for (int64_t k = 0; k < 192 && 4 * m + 3 - k >= 0; ++k) {
      sum += int64_t{kSpeakerHalfTaps[static_cast<size_t>(k < 96 ? k : 191 - k)]} *
             slices[static_cast<size_t>(4 * m + 3 - k)];
    }
    levels.push_back(static_cast<int32_t>((sum + (1 << (kSpeakerTapScaleBits - 1))) >> kSpeakerTapScaleBits));
  }
  return levels;
}

// The speaker switched on at `start` and brought up to date at every clock: Level() after each
// new sample.
struct Rendered {
  std::vector<int32_t> levels;
  std::vector<int16_t> samples;
};

Rendered RenderEveryClock(const EdgeRun& run) {
  const Pit pit = ProgrammedAt(run);
  Speaker speaker;
  speaker.AdvanceTo(run.start, pit, true);
  speaker.SetEnabled(true);
  Rendered out;
  for (Clocks t = run.start + 1; t <= run.start + run.length; ++t) {
    speaker.AdvanceTo(t, pit, DataAt(run, t - 1));
    const size_t before = out.samples.size();
    speaker.TakeSamples(out.samples);
    if (out.samples.size() > before) out.levels.push_back(speaker.Level());
  }
  return out;
}

// Brought up to date only where port 61h flips and at the end.
std::vector<int16_t> RenderAtFlips(const EdgeRun& run) {
  const Pit pit = ProgrammedAt(run);
  Speaker speaker;
  speaker.AdvanceTo(run.start, pit, true);
  speaker.SetEnabled(true);
  for (Clocks flip : run.flips) speaker.AdvanceTo(run.start + flip, pit, DataAt(run, run.start + flip - 1));
  speaker.AdvanceTo(run.start + run.length, pit, DataAt(run, run.start + run.length - 1));
  std::vector<int16_t> out;
  speaker.TakeSamples(out);
  return out;
}

std::vector<Clocks> ScatteredFlips(int count, Clocks spread) {
  std::vector<Clocks> flips;
  uint32_t x = 12345;
  Clocks at = 0;
  for (int i = 0; i < count; ++i) {
    x = x * 1103515245u + 12345u;
    at += 1 + (x >> 16) % spread;
    flips.push_back(at);
  }
  return flips;
}

TEST(Speaker, EdgesSoundAsTheSlicesIntegratedClockByClock) {
  // A slice boundary falls on a clock's start only every 397,727 clocks (a third of a second).
  constexpr Clocks kOnBoundary = 397727;
  const uint8_t kHeld = 0xB6;  // mode 3 with no count yet: the output stays high
  const EdgeRun runs[] = {
      {"SquareTone", 1000, 0xB6, {0xA9, 4}, {}, 30000},
      {"ManyEdgesInEachSlice", 1000, 0xB6, {2, 0}, {}, 5000},
      {"OddDivisorAndScatteredFlips", 1000, 0xB6, {7, 0}, ScatteredFlips(300, 60), 12000},
      {"FlipsOnSliceBoundaries", kOnBoundary - 700, kHeld, {}, {700, 700 + kOnBoundary}, kOnBoundary + 2000},
      {"StartOnASliceBoundaryHigh", 2 * kOnBoundary, kHeld, {}, {300}, 2000},
      {"FlipsEveryClock", 5000, kHeld, {}, ScatteredFlips(400, 1), 1500},
      {"PastTwoTo32Clocks", (Clocks{1} << 32) + 777, 0xB6, {0xA9, 4}, ScatteredFlips(20, 800), 12000},
      {"LongSilence", 1000, 0xB6, {0xA9, 4}, {500, 500 + 3 * kPitHz}, 3 * kPitHz + 8000},
  };
  for (const EdgeRun& run : runs) {
    SCOPED_TRACE(run.name);
    const Rendered fine = RenderEveryClock(run);
    const std::vector<int32_t> slow = SlowLevels(run);
    ASSERT_EQ(fine.levels.size(), slow.size());
    for (size_t m = 0; m < slow.size(); ++m) ASSERT_EQ(fine.levels[m], slow[m]) << "sample " << m;
    EXPECT_EQ(RenderAtFlips(run), fine.samples);
  }
}

// Clock `start` is partly in the slice before the one it ends in about one start in six: the
// speaker switched on there, with the input high, hears it from that slice on.
TEST(Speaker, SwitchedOnWhileHighHearsTheInputFromItsFirstSlice) {
  for (Clocks start = 5000; start < 5013; ++start) {
    SCOPED_TRACE(start);
    const EdgeRun run{"", start, 0xB6, {0x50, 1}, {}, 3000};
    EXPECT_EQ(RenderEveryClock(run).levels, SlowLevels(run));
  }
}

}  // namespace
}  // namespace platform
