// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speaker.h"

#include <algorithm>

#include "platform/pit.h"
#include "platform/speaker_edge_shares.h"
#include "platform/speaker_taps.h"

namespace platform {

namespace {

constexpr int kTapScaleBits = kSpeakerTapScaleBits;

constexpr int64_t kSliceUnits = static_cast<int64_t>(kPitHz);  // a slice, in 1 / kSliceRate clock
constexpr int64_t kOutputUnits = 4 * kSliceUnits;
// What the low-pass sums for an input that is high all through its window.
constexpr int64_t kHighSum = kSliceUnits << kTapScaleBits;

// An edge `partial` units before the end of its slice reaches the output whose window ends
// r slices later (r < 192) with the share partial * h[r] + kSliceUnits * (h[0] + ... + h[r-1])
// of a full step: with r = phase + 4 i for the i-th output from the first one it reaches,
// each phase's outputs are one run.
struct EdgeTables {
  using PhaseRuns = std::array<std::array<double, kEdgeShares>, 4>;
  alignas(32) PhaseRuns tap{};        // h[r]
  alignas(32) PhaseRuns rise_rest{};  // the whole slices, less the full step
  alignas(32) PhaseRuns fall_rest{};  // the same, negated
};

constexpr EdgeTables MakeEdgeTables() {
  EdgeTables tables;
  int64_t below = 0;  // h[0] + ... + h[r-1]
  for (int r = 0; r < 2 * static_cast<int>(kSpeakerHalfTaps.size()); ++r) {
    const int32_t tap = kSpeakerHalfTaps[r < 96 ? r : 191 - r];
    const double rest = static_cast<double>(kSliceUnits * (below - (int64_t{1} << kTapScaleBits)));
    tables.tap[r % 4][r / 4] = tap;
    tables.rise_rest[r % 4][r / 4] = rest;
    tables.fall_rest[r % 4][r / 4] = -rest;
    below += tap;
  }
  return tables;
}
constexpr EdgeTables kEdgeTables = MakeEdgeTables();
static_assert(kSpeakerHalfTaps.size() == 2 * kEdgeShares);

const EdgeSharesAdder kAddEdgeShares = FastestEdgeSharesAdder();

int32_t RoundedLevel(int64_t sum) {
  return static_cast<int32_t>((sum + (int64_t{1} << (kTapScaleBits - 1))) >> kTapScaleBits);
}

// Every sum holds a whole number: it converts exactly.
int32_t RoundedLevel(int64_t steady, double sum) { return RoundedLevel(steady + static_cast<int64_t>(sum)); }

// Every sum and step before `head` is zero: the run the edges still reach moves to the front.
template <typename T, size_t N>
void MoveToFront(std::array<T, N>& ring, int head) {
  const auto from = ring.begin() + head;
  std::copy(from, ring.end(), ring.begin());
  std::fill(from, ring.end(), T{0});
}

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
  second_ = t / kPitHz * kPitHz;
  const auto since = static_cast<int64_t>(t - second_);
  const int64_t first_slice = ((since + 1) * kSliceRate - 1) / kSliceUnits;  // where clock t ends
  next_output_ = first_slice / 4;
  last_heard_ = next_output_ - 1;
  steady_ = 0;
  ring_first_ = next_output_;
  sums_.fill(0);
  steps_.fill(0);
  input_high_ = false;
  blocker_ = DcBlocker{};
  running_ = true;
  // The slices begin with the one clock t ends in: a share of clock t that falls in the slice
  // before it is not heard.
  if (high_at_t) AddEdge(std::max(since * kSliceRate, first_slice * kSliceUnits), true);
}

void Speaker::AdvanceTo(Clocks t, const Pit& pit, bool data_enabled) {
  if (t <= rendered_to_) return;
  if (!enabled_) {
    PushRenderedOutputs();  // before the filters let the input go
    rendered_to_ = t;
    running_ = false;
    return;
  }
  std::array<Clocks, kEdgesAsked> edges;
  Pit::Course course{false, 0};
  if (data_enabled) course = pit.OutputCourse(2, rendered_to_, t, edges.data(), kEdgesAsked);
  if (!running_) Restart(rendered_to_, course.high_at_from);
  // The first edge may be port 61h's, at the start; the rest are the timer's.
  Clocks at = rendered_to_;
  bool high = course.high_at_from;
  for (int next = 0;; ++next) {
    if (high != input_high_) AddEdge(UnitsAt(at), high);
    if (next == course.count) {
      if (course.count < kEdgesAsked) break;
      course = pit.OutputCourse(2, at, t, edges.data(), kEdgesAsked);
      if (course.count == 0) break;
      next = 0;
    }
    at = edges[static_cast<size_t>(next)];
    high = !high;
  }
  MoveSecond();
  rendered_to_ = t;
}

void Speaker::PushRenderedOutputs() {
  if (!running_) return;
  PushOutputsBefore(OutputsEndedBefore(rendered_to_));
  MoveSecond();
}

// The outputs from the one the edge's slice is in on hear it; those before it are left to go
// out as they are, unless the sums have no room for the edge beyond them.
void Speaker::AddEdge(int64_t units, bool rising) {
  // Units are never negative: unsigned, the division is shorter.
  const auto slice = static_cast<int64_t>(static_cast<uint64_t>(units) / kSliceUnits);
  const int64_t first = slice / 4;
  if (first - ring_first_ + kReach > kSumsSpan) PushOutputsBefore(first);
  const auto at = static_cast<size_t>(first - ring_first_);
  const auto phase = static_cast<size_t>(4 * first + 3 - slice);
  const auto partial = static_cast<double>((slice + 1) * kSliceUnits - units);
  const double signed_partial = rising ? partial : -partial;
  const double* tap = kEdgeTables.tap[phase].data();
  const double* rest = (rising ? kEdgeTables.rise_rest : kEdgeTables.fall_rest)[phase].data();
  kAddEdgeShares(&sums_[at], signed_partial, tap, rest);
  steps_[at] += rising ? kHighSum : -kHighSum;
  last_heard_ = first + kReach - 1;
  input_high_ = rising;
}

void Speaker::PushOutputsBefore(int64_t end) {
  if (next_output_ >= end) return;
  const int64_t heard_end = std::min(end, last_heard_ + 1);
  if (next_output_ < heard_end) PushHeardOutputs(heard_end - next_output_);
  if (next_output_ == end) return;
  PushSteadySamples(end - next_output_);
  next_output_ = end;
  ring_first_ = end;
}

// Every heard output's sums lie before the end of the ring; the sums move to the front once an
// edge at the head would not fit.
void Speaker::PushHeardOutputs(int64_t count) {
  int16_t* out = PendingRoom(count);
  DcBlocker blocker = blocker_;
  int64_t steady = steady_;
  const auto head = static_cast<size_t>(next_output_ - ring_first_);
  double* sums = &sums_[head];
  int64_t* steps = &steps_[head];
  for (int64_t i = 0; i < count; ++i) {
    steady += steps[i];
    out[i] = blocker.Sample(RoundedLevel(steady, sums[i]));
    sums[i] = 0;
    steps[i] = 0;
  }
  blocker_ = blocker;
  steady_ = steady;
  next_output_ += count;
  if (next_output_ - ring_first_ + kReach > kSumsSpan) MoveSumsToFront();
}

// Output m ends with slice 4m + 3, that is at unit 4 (m + 1) kSliceUnits, and is done once
// the clock that unit falls in is: once that unit is before t. The units of t, like an edge's,
// fit in 63 bits for over a year of machine time past second_.
int64_t Speaker::OutputsEndedBefore(Clocks t) const {
  return (UnitsAt(t) + kOutputUnits - 1) / kOutputUnits - 1;
}

int64_t Speaker::UnitsAt(Clocks t) const { return static_cast<int64_t>(t - second_) * kSliceRate; }

void Speaker::MoveSumsToFront() {
  const auto head = static_cast<int>(next_output_ - ring_first_);
  MoveToFront(sums_, head);
  MoveToFront(steps_, head);
  ring_first_ = next_output_;
}

void Speaker::MoveSecond() {
  if (next_output_ < kSampleRate) return;
  const int64_t seconds = next_output_ / kSampleRate;
  second_ += static_cast<Clocks>(seconds) * kPitHz;
  next_output_ -= seconds * kSampleRate;
  last_heard_ -= seconds * kSampleRate;
  ring_first_ -= seconds * kSampleRate;
}

void Speaker::PushSteadySamples(int64_t count) {
  const int32_t level = RoundedLevel(steady_);
  int16_t* out = PendingRoom(count);
  int64_t pushed = 0;
  while (pushed < count) {
    out[pushed++] = blocker_.Sample(level);
    if (blocker_.Settled()) break;
  }
  std::fill(out + pushed, out + count, out[pushed - 1]);
}

int16_t* Speaker::PendingRoom(int64_t count) {
  const size_t needed = pending_count_ + static_cast<size_t>(count);
  if (needed > pending_.size()) GrowPending(needed);
  int16_t* room = pending_.data() + pending_count_;
  pending_count_ = needed;
  return room;
}

// The room is kept from one take to the next, and grows by a good part at a time.
void Speaker::GrowPending(size_t needed) { pending_.resize(std::max(needed, 2 * pending_.size())); }

int16_t Speaker::DcBlocker::Sample(int32_t next_level) {
  blocked += int64_t{next_level - level} * (1 << kBlockerFractionBits) - (blocked >> kBlockerShift);
  level = next_level;
  const int64_t sample = (blocked * kGain + (int64_t{1} << (kGainShift - 1))) >> kGainShift;
  return static_cast<int16_t>(std::clamp<int64_t>(sample, -32768, 32767));
}

bool Speaker::DcBlocker::Settled() const { return (blocked >> kBlockerShift) == 0; }

void Speaker::TakeSamples(std::vector<int16_t>& out) {
  PushRenderedOutputs();
  out.insert(out.end(), pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pending_count_));
  pending_count_ = 0;
}

}  // namespace platform
