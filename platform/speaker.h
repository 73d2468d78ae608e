// The PC speaker as a sound card: the 1-bit speaker input (port 61h bit 1 AND timer 2's
// output) turned into band-limited 48 kHz mono PCM.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace platform {

class Pit;

class Speaker {
  // The input is integrated over slices of exactly 1/kSliceRate s, four to each output sample.
  static constexpr Clocks kSliceRate = 4 * 48000;
  static constexpr int kTaps = 192;

 public:
  static constexpr int kSampleRate = 48000;
  // Level() for an input that has been high for longer than the low-pass remembers.
  static constexpr int32_t kFullLevel = static_cast<int32_t>(kPitHz);

  // Rendering costs time: a machine nobody listens to leaves it off.
  void SetEnabled(bool on) { enabled_ = on; }
  bool Enabled() const { return enabled_; }

  // Integrates the speaker input over [last time, t), with the present state of port 61h
  // bit 1 and timer channel 2. The machine calls it before either changes.
  void AdvanceTo(Clocks t, const Pit& pit, bool data_enabled);

  // Moves the PCM rendered so far to the end of `out`.
  void TakeSamples(std::vector<int16_t>& out);

  // Where the cone stands at the last sample: the band-limited input before the DC blocker
  // takes its mean away, 0 (input low) to kFullLevel (input high).
  int32_t Level() const { return level_; }

 private:
  // Starts the slices afresh at t, with the filters at rest.
  void Restart(Clocks t, bool high_at_t);
  void EndSlice(bool end_high);
  // Ends at once every slice that ends before t, for an input that stays `high` or low until
  // t and has stood so for the low-pass's whole window; `from` becomes the last slice's end.
  void SkipSteadySlices(Clocks t, bool high, Clocks& from);
  void PushSample();
  // `count` samples of the level the low-pass holds: the DC blocker settles, then every
  // sample is the same.
  void PushSteadySamples(Clocks count);
  int32_t LowPass() const;

  bool enabled_ = false;
  bool running_ = false;  // the filters hold the input since the last Restart
  Clocks rendered_to_ = 0;
  std::vector<int16_t> pending_;

  // The slice being integrated ends in clock slice_end_, slice_rem_ / kSliceRate of the way
  // through it. Slices are summed in units of 1 / kSliceRate clock.
  Clocks slice_end_ = 0;
  Clocks slice_rem_ = 0;
  Clocks slice_high_ = 0;   // whole high clocks from the clock the slice starts in
  Clocks slice_carry_ = 0;  // the part of that clock the slice before took, if it was high
  int slice_phase_ = 0;     // slices since the last output sample, 0..3

  // The last kTaps slices, stored twice so that they always lie in one run.
  std::array<int32_t, 2 * kTaps> history_{};
  int history_pos_ = 0;
  // How many of the latest slices in a row hold the same value: once the whole window does,
  // the low-pass gives that value back exactly and need not be run (a silent or steady
  // speaker costs almost nothing).
  int32_t last_value_ = 0;
  int same_run_ = 0;

  int32_t level_ = 0;
  int32_t last_level_ = 0;
  int64_t blocked_ = 0;  // the DC blocker's output, in finer steps than the level
};

}  // namespace platform
