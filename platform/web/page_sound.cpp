// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/page_sound.h"

#include <algorithm>

#include "platform/host/audio_drift.h"
#include "platform/pit.h"
#include "platform/web/page.h"

namespace platform::web {
namespace {

// Sound goes to the page in pieces of at least this many samples: the sample player halts
// 22,000 times a second.
constexpr size_t kSoundPiece = Speaker::kSampleRate / 50;  // 20 ms, one feed
// The audio thread starts after this much sound. The queue is kept above half of it, so a
// piece may come 17 ms late before the sound runs dry, and holds 27 ms on average.
constexpr int kCushionSamples = 1680;  // 35 ms
constexpr int kMaxQueuedSamples = 3 * kCushionSamples;
// Silence for this long rests the page's audio; a sound within it plays on without a break.
constexpr int kRestSamples = Speaker::kSampleRate / 4;

// Longer than a period of the lowest tone the program plays, so that any tone shows both of
// its levels.
constexpr Clocks kToneWindow = 65536;

int TrailingZeros(const std::vector<int16_t>& samples) {
  const auto last = std::find_if(samples.rbegin(), samples.rend(), [](int16_t s) { return s != 0; });
  return static_cast<int>(last - samples.rbegin());
}

}  // namespace

void PageSound::Feed() {
  machine_.TakeAudio(samples_);
  if (samples_.size() < kSoundPiece) return;
  const int zeros = TrailingZeros(samples_);
  const bool silent = zeros == static_cast<int>(samples_.size());
  silent_run_ = silent ? std::min(silent_run_ + zeros, kRestSamples) : zeros;
  const int queued = krablo_page_audio_queued();
  if (queued < 0 || (resting_ && silent)) {
    resting_ = true;
  } else if (silent_run_ == kRestSamples) {
    resting_ = true;
    krablo_page_audio_rest();
  } else {
    resting_ = false;
    // Kept between half and twice the cushion, so that only a drift of the audio clock
    // against the page's brings a correction.
    const std::vector<int16_t> fitted =
        FitToQueue(samples_, queued, {kCushionSamples / 2, 2 * kCushionSamples});
    const int room = std::max(kMaxQueuedSamples - queued, 0);
    const int count = std::min(static_cast<int>(fitted.size()), room);
    if (count > 0) krablo_page_play(fitted.data() + fitted.size() - count, count, kCushionSamples);
  }
  samples_.clear();
}

// Channel 2 alone moves the speaker between the program's port writes: a tone does, a
// speaker switched off or a finished pulse does not.
bool PageSound::Live() const {
  if (!resting_) return true;
  const Clocks now = machine_.now();
  const Clocks high = machine_.pit().HighClocks(2, now, now + kToneWindow);
  return high != 0 && high != kToneWindow;
}

}  // namespace platform::web
