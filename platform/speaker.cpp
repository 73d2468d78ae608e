#include "platform/speaker.h"

#include <algorithm>

#include "platform/pit.h"

namespace platform {

namespace {

// The low-pass that runs on the slices before only every fourth is kept: a Kaiser-windowed
// sinc (beta 7.5) of 192 taps at 192 kHz with its -6 dB point at 19 kHz, rounded so that the
// taps add up to exactly 2^18. It passes 0..17 kHz within 0.05 dB, is down 45 dB at 21 kHz
// and at least 75 dB everywhere from 21.5 kHz up: the sample player's carrier at 22.1 kHz is
// gone, and so is everything that would fold back below 20 kHz once only 48 kHz is left
// (28 kHz and up). A shorter filter needs a wider transition, which either dulls the treble
// or lets the carrier through. The taps are symmetric; these are the first half.
constexpr std::array<int32_t, 96> kHalfTaps = {
    1,     3,     6,     6,     3,     -3,    -10,   -15,   -15,   -7,    6,     21,
    31,    30,    16,    -10,   -38,   -56,   -55,   -30,   14,    62,    94,    94,
    53,    -19,   -96,   -149,  -149,  -87,   22,    142,   224,   228,   138,   -24,
    -201,  -325,  -335,  -209,  20,    276,   457,   478,   309,   -9,    -368,  -626,
    -667,  -444,  -13,   479,   842,   913,   627,   52,    -614,  -1117, -1234, -872,
    -117,  777,   1468,  1656,  1205,  217,   -977,  -1927, -2222, -1665, -373,  1232,
    2549,  3015,  2332,  619,   -1579, -3454, -4209, -3374, -1036, 2111,  4943,  6265,
    5259,  1851,  -3118, -8025, -10875, -9894, -4118, 6198,  19511, 33292, 44642, 51043,
};

constexpr int32_t HalfTapSum() {
  int32_t sum = 0;
  for (int32_t tap : kHalfTaps) sum += tap;
  return sum;
}
constexpr int kTapScaleBits = 18;
static_assert(2 * HalfTapSum() == 1 << kTapScaleBits, "a constant input must keep its level");

// The DC blocker: y[n] = x[n] - x[n-1] + (1 - 2^-9) y[n-1], a pole at 48000 / (2 pi 512)
// = 14.9 Hz. Its output keeps 8 bits below the level so that the rounding of the feedback
// leaves no audible offset.
constexpr int kBlockerShift = 9;
constexpr int kBlockerFractionBits = 8;

// A full step of the input comes out as 26000: the low-pass overshoots a step by 9 % and the
// DC blocker lets a slow square wave swing by nearly a whole step either way, so a
// full-scale square wave of any pitch stays within 16 bits.
constexpr int kGainShift = 32;
constexpr int64_t kGain =
    (int64_t{26000} << kGainShift) /
    (int64_t{Speaker::kFullLevel} << kBlockerFractionBits);

}  // namespace

void Speaker::Restart(Clocks t, bool high_at_t) {
  // A second holds exactly kSliceRate slices, so slice boundaries repeat every second.
  const Clocks second = t / kPitHz * kPitHz;
  const Clocks slice = ((t - second + 1) * kSliceRate - 1) / kPitHz;  // the slice holding t
  const Clocks begin = second + slice * kPitHz / kSliceRate;
  const Clocks begin_rem = slice * kPitHz % kSliceRate;
  slice_end_ = second + (slice + 1) * kPitHz / kSliceRate;
  slice_rem_ = (slice + 1) * kPitHz % kSliceRate;
  // Before t the input counts as low; clock t itself is counted whole from here on.
  slice_high_ = 0;
  slice_carry_ = begin == t && high_at_t ? begin_rem : 0;
  slice_phase_ = static_cast<int>(slice % 4);
  history_ = {};
  history_pos_ = 0;
  last_value_ = 0;
  same_run_ = kTaps;
  level_ = 0;
  last_level_ = 0;
  blocked_ = 0;
  running_ = true;
}

void Speaker::AdvanceTo(Clocks t, const Pit& pit, bool data_enabled) {
  if (t <= rendered_to_) return;
  if (!enabled_) {
    rendered_to_ = t;
    running_ = false;
    return;
  }
  if (!running_) Restart(rendered_to_, data_enabled && pit.Output(2, rendered_to_));
  Clocks from = rendered_to_;
  // A silent or steady speaker is the usual case: its slices need no integrating one by one.
  const Clocks high = data_enabled ? pit.HighClocks(2, from, t) : 0;
  const bool steady = high == 0 || high == t - from;
  // A slice is done once the clock it ends in is known, that is inside [from, t).
  while (slice_end_ < t) {
    if (data_enabled) slice_high_ += pit.HighClocks(2, from, slice_end_);
    from = slice_end_;
    EndSlice(data_enabled && pit.Output(2, slice_end_));
    if (steady && same_run_ == kTaps && last_value_ == (high != 0 ? kFullLevel : 0)) {
      SkipSteadySlices(t, high != 0, from);
    }
  }
  if (data_enabled) slice_high_ += pit.HighClocks(2, from, t);
  rendered_to_ = t;
}

// The exact integral of the input over the slice: whole clocks, less the share of its first
// clock that belongs to the slice before, plus the share of the clock it ends in. Slices are
// not whole clocks long (6.2 on average), and rounding them to whole clocks would shake the
// timing of every edge by up to half a clock: with the sample player's 22 kHz pulses that
// shaking folds into the audible band.
void Speaker::EndSlice(bool end_high) {
  const Clocks end_share = end_high ? slice_rem_ : 0;
  const auto value = static_cast<int32_t>(slice_high_ * kSliceRate - slice_carry_ + end_share);
  slice_carry_ = end_share;
  slice_high_ = 0;
  history_[history_pos_] = value;
  history_[history_pos_ + kTaps] = value;
  history_pos_ = history_pos_ + 1 == kTaps ? 0 : history_pos_ + 1;
  same_run_ = value == last_value_ ? std::min(same_run_ + 1, kTaps) : 1;
  last_value_ = value;

  slice_end_ += kPitHz / kSliceRate;
  slice_rem_ += kPitHz % kSliceRate;
  if (slice_rem_ >= kSliceRate) {
    slice_rem_ -= kSliceRate;
    ++slice_end_;
  }
  if (++slice_phase_ == 4) {
    slice_phase_ = 0;
    PushSample();
  }
}

// Slice ends counted in units of 1 / kSliceRate clock: a slice is kPitHz units long.
void Speaker::SkipSteadySlices(Clocks t, bool high, Clocks& from) {
  const Clocks end = slice_end_ * kSliceRate + slice_rem_;
  const Clocks limit = t * kSliceRate;
  if (end >= limit) return;
  const Clocks count = (limit - end + kPitHz - 1) / kPitHz;
  const Clocks last_end = end + (count - 1) * kPitHz;
  from = last_end / kSliceRate;
  slice_carry_ = high ? last_end % kSliceRate : 0;
  slice_high_ = 0;
  slice_end_ = (last_end + kPitHz) / kSliceRate;
  slice_rem_ = (last_end + kPitHz) % kSliceRate;
  const Clocks phases = static_cast<Clocks>(slice_phase_) + count;
  slice_phase_ = static_cast<int>(phases % 4);
  PushSteadySamples(phases / 4);
}

void Speaker::PushSteadySamples(Clocks count) {
  for (; count > 0; --count) {
    PushSample();
    // Once the blocker's feedback rounds to nothing, it gives the same sample for ever.
    if ((blocked_ >> kBlockerShift) == 0) break;
  }
  if (count <= 1) return;
  pending_.insert(pending_.end(), count - 1, pending_.back());
}

int32_t Speaker::LowPass() const {
  const int32_t* window = &history_[history_pos_];  // the last kTaps slices, oldest first
  int64_t sum = 0;
  for (int k = 0; k < kTaps / 2; ++k) {
    sum += int64_t{kHalfTaps[k]} * (window[k] + window[kTaps - 1 - k]);
  }
  return static_cast<int32_t>((sum + (int64_t{1} << (kTapScaleBits - 1))) >> kTapScaleBits);
}

void Speaker::PushSample() {
  level_ = same_run_ == kTaps ? last_value_ : LowPass();
  blocked_ += int64_t{level_ - last_level_} * (1 << kBlockerFractionBits) -
              (blocked_ >> kBlockerShift);
  last_level_ = level_;
  const int64_t sample = (blocked_ * kGain + (int64_t{1} << (kGainShift - 1))) >> kGainShift;
  pending_.push_back(static_cast<int16_t>(std::clamp<int64_t>(sample, -32768, 32767)));
}

void Speaker::TakeSamples(std::vector<int16_t>& out) {
  if (out.empty()) {
    out.swap(pending_);
    pending_.clear();
    return;
  }
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

}  // namespace platform
