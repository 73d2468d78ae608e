// SPDX-License-Identifier: GPL-3.0-or-later
// The PC speaker as a sound card: the 1-bit speaker input (port 61h bit 1 AND timer 2's
// output) turned into band-limited 48 kHz mono PCM.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/speaker_edge_shares.h"

namespace platform {

class Pit;

class Speaker {
  // The input is integrated over slices of exactly 1/kSliceRate s, four to each output sample,
  // and low-passed over the last kTaps slices: each output hears the edges of the last
  // kTaps / 4 output periods.
  static constexpr int64_t kSliceRate = 4 * 48000;
  static constexpr int kTaps = 192;
  static constexpr int kReach = kTaps / 4;
  static_assert(kReach == kEdgeShares);
  static constexpr int kSumsSpan = 1024;
  // The timer's edges are asked for this many at a time.
  static constexpr int kEdgesAsked = 16;

 public:
  static constexpr int kSampleRate = 48000;
  // Level() for an input that has been high for longer than the low-pass remembers.
  static constexpr int32_t kFullLevel = static_cast<int32_t>(kPitHz);

  // Rendering costs time: a machine nobody listens to leaves it off.
  void SetEnabled(bool on) { enabled_ = on; }
  bool Enabled() const { return enabled_; }

  // Renders the speaker input over [last time, t), with the present state of port 61h bit 1
  // and timer channel 2. The machine calls it before either changes.
  void AdvanceTo(Clocks t, const Pit& pit, bool data_enabled);

  // Moves the PCM rendered so far to the end of `out`.
  void TakeSamples(std::vector<int16_t>& out);

  // Where the cone stands at the last sample: the band-limited input before the DC blocker
  // takes its mean away, 0 (input low) to kFullLevel (input high).
  int32_t Level() {
    PushRenderedOutputs();
    return blocker_.level;
  }

 private:
  // Starts afresh at t, with the filters at rest and the input low before t.
  void Restart(Clocks t, bool high_at_t);
  // The input steps up or down at `units` (1 / kSliceRate clock) after second_, at or after
  // the start of output next_output_.
  void AddEdge(int64_t units, bool rising);
  // The input is only taken in at AdvanceTo; its samples go out in long runs, once the sums
  // need room for an edge or somebody asks for them: these are the ones up to rendered_to_.
  void PushRenderedOutputs();
  // Outputs before `end` (counted from second_) have heard every edge they will.
  void PushOutputsBefore(int64_t end);
  // The next `count` outputs, every one within an edge's reach.
  void PushHeardOutputs(int64_t count);
  // The outputs whose last slice ends in a clock before t.
  int64_t OutputsEndedBefore(Clocks t) const;
  // The start of clock t in 1 / kSliceRate clock after second_.
  int64_t UnitsAt(Clocks t) const;
  void MoveSumsToFront();
  // Counts from the latest whole second before the next output, so that units stay small.
  void MoveSecond();
  // `count` samples of the steady level: the DC blocker settles, then every sample is the same.
  void PushSteadySamples(int64_t count);
  // Where the next `count` samples go.
  int16_t* PendingRoom(int64_t count);
  // Out of line, so that the sample path does not carry the growing's registers.
  [[gnu::noinline]] void GrowPending(size_t needed);

  // The band-limited level in, the sample out: the DC blocker takes the mean away, the gain
  // brings a full step to its loudness.
  struct DcBlocker {
    int32_t level = 0;  // the last level in
    int64_t blocked = 0;  // the blocker's output, in finer steps than the level
    int16_t Sample(int32_t next_level);
    // Once its feedback rounds to nothing, a steady level gives the same sample for ever.
    bool Settled() const;
  };

  bool enabled_ = false;
  bool running_ = false;  // the filters hold the input since the last Restart
  Clocks rendered_to_ = 0;
  bool input_high_ = false;  // the input at the last clock rendered
  // The first pending_count_ samples of pending_ are rendered; the rest is room for more.
  std::vector<int16_t> pending_;
  size_t pending_count_ = 0;

  // Slices and outputs are counted from clock second_, a whole second of machine time: a
  // second holds exactly kSliceRate slices and kSampleRate outputs.
  Clocks second_ = 0;
  int64_t next_output_ = 0;
  int64_t last_heard_ = -1;  // the last output that hears an edge
  // The low-pass is linear: an output is the sum for the input level it ends on (steady_)
  // plus, for each edge within its reach, what that edge's step has not yet brought.
  // sums_[m - ring_first_] holds those corrections for output m, and steps_[m - ring_first_]
  // what steady_ moves by there, from output next_output_ on: edges are added before the outputs
  // ahead of them go out. Every term is an integer below 2^53, so the doubles add them exactly
  // in any order; the steps and the level they build up are kept as integers, whose adding
  // holds up the next output less.
  int64_t steady_ = 0;
  int64_t ring_first_ = 0;  // the output whose sums are at the front of the ring
  std::array<double, kSumsSpan> sums_{};
  std::array<int64_t, kSumsSpan> steps_{};

  DcBlocker blocker_;
};

}  // namespace platform
