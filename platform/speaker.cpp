#include "platform/speaker.h"

#include <algorithm>
#include <optional>

#include "platform/pit.h"
#include "platform/speaker_edge_shares.h"
#include "platform/speaker_taps.h"

namespace platform {

namespace {

constexpr int kTapScaleBits = kSpeakerTapScaleBits;

constexpr int64_t kSliceUnits = static_cast<int64_t>(kPitHz);  // a slice, in 1 / kSliceRate clock
constexpr int64_t kOutputUnits = 4 * kSliceUnits;
// What the low-pass sums for an input that is high all through its window.
constexpr double kHighSum = static_cast<double>(kSliceUnits << kTapScaleBits);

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

int32_t RoundedLevel(double sum) {
  const auto exact = static_cast<int64_t>(sum);
  return static_cast<int32_t>((exact + (int64_t{1} << (kTapScaleBits - 1))) >> kTapScaleBits);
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
  sums_head_ = 0;
  sums_.fill(0);
  input_high_ = false;
  level_ = 0;
  last_level_ = 0;
  blocked_ = 0;
  running_ = true;
  // The slices begin with the one clock t ends in: a share of clock t that falls in the slice
  // before it is not heard.
  if (high_at_t) AddEdge(std::max(since * kSliceRate, first_slice * kSliceUnits), true);
}

void Speaker::AdvanceTo(Clocks t, const Pit& pit, bool data_enabled) {
  if (t <= rendered_to_) return;
  if (!enabled_) {
    rendered_to_ = t;
    running_ = false;
    return;
  }
  Clocks at = rendered_to_;
  bool high = data_enabled && pit.Output(2, at);
  if (!running_) Restart(at, high);
  // The first edge may be port 61h's, at the start; the rest are the timer's.
  for (;;) {
    if (high != input_high_) AddEdge(static_cast<int64_t>(at - second_) * kSliceRate, high);
    const std::optional<Clocks> next = data_enabled ? pit.NextEdge(2, at) : std::nullopt;
    if (!next || *next >= t) break;
    at = *next;
    high = !high;
  }
  PushOutputsBefore(OutputsEndedBefore(t));
  MoveSecond();
  rendered_to_ = t;
}

// The outputs before the edge's slice have heard all they will; the next one is the first that
// hears it.
void Speaker::AddEdge(int64_t units, bool rising) {
  const int64_t slice = units / kSliceUnits;
  PushOutputsBefore(slice / 4);
  const auto phase = static_cast<size_t>(4 * (slice / 4) + 3 - slice);
  const auto partial = static_cast<double>((slice + 1) * kSliceUnits - units);
  const double signed_partial = rising ? partial : -partial;
  const double* tap = kEdgeTables.tap[phase].data();
  const double* rest = (rising ? kEdgeTables.rise_rest : kEdgeTables.fall_rest)[phase].data();
  kAddEdgeShares(&sums_[static_cast<size_t>(sums_head_)], signed_partial, tap, rest);
  steady_ += rising ? kHighSum : -kHighSum;
  last_heard_ = next_output_ + kReach - 1;
  input_high_ = rising;
  MoveSecond();
}

void Speaker::PushOutputsBefore(int64_t end) {
  while (next_output_ < end) {
    if (next_output_ > last_heard_) {
      PushSteadySamples(end - next_output_);
      next_output_ = end;
      sums_head_ = 0;
      return;
    }
    double& sum = sums_[static_cast<size_t>(sums_head_)];
    PushSample(RoundedLevel(steady_ + sum));
    sum = 0;
    ++next_output_;
    if (++sums_head_ + kReach > kSumsSpan) MoveSumsToFront();
  }
}

// Output m ends with slice 4m + 3, that is at unit 4 (m + 1) kSliceUnits, and is done once
// the clock that unit falls in is.
int64_t Speaker::OutputsEndedBefore(Clocks t) const {
  const auto since = static_cast<int64_t>(t - second_);
  const int64_t seconds = since / kSliceUnits;
  const int64_t rest = since % kSliceUnits;
  const int64_t in_last_second = rest == 0 ? -1 : (rest * kSliceRate - 1) / kOutputUnits;
  return seconds * kSampleRate + in_last_second;
}

// Every sum before the head is zero: the run the edges still reach moves to the front.
void Speaker::MoveSumsToFront() {
  const auto head = sums_.begin() + sums_head_;
  std::copy(head, sums_.end(), sums_.begin());
  std::fill(head, sums_.end(), 0.0);
  sums_head_ = 0;
}

void Speaker::MoveSecond() {
  if (next_output_ < kSampleRate) return;
  const int64_t seconds = next_output_ / kSampleRate;
  second_ += static_cast<Clocks>(seconds) * kPitHz;
  next_output_ -= seconds * kSampleRate;
  last_heard_ -= seconds * kSampleRate;
}

void Speaker::PushSteadySamples(int64_t count) {
  const int32_t level = RoundedLevel(steady_);
  for (; count > 0; --count) {
    PushSample(level);
    // Once the blocker's feedback rounds to nothing, it gives the same sample for ever.
    if ((blocked_ >> kBlockerShift) == 0) break;
  }
  if (count <= 1) return;
  pending_.insert(pending_.end(), static_cast<size_t>(count - 1), pending_.back());
}

void Speaker::PushSample(int32_t level) {
  level_ = level;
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
