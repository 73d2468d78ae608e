// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cstdio>

#include "platform/host/audio_drift.h"
#include "platform/host/volume.h"
#include "platform/sdl/held_errors.h"
#include "platform/speaker.h"

namespace platform::sdl {
namespace {

constexpr int64_t kBlockMicros = int64_t{AudioOut::kBlockSamples} * 1000000 / Speaker::kSampleRate;
// A wake may come this much later than asked, and the machine's run takes a little too.
constexpr int64_t kLateWakeMicros = 1500;

}  // namespace

AudioOut::~AudioOut() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

bool AudioOut::Open() {
  bool started;
  {
    HeldErrors complaints;
    started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (started) complaints.Show();
  }
  if (started && OpenDevice()) return true;
  std::fprintf(stderr, "krablo: no sound: %s\n", SDL_GetError());
  return false;
}

// The sound libraries under SDL (ALSA's "ALSA lib ..." lines) complain on standard error when
// there is no device; SDL's own error says why in fewer words, so theirs is dropped then.
bool AudioOut::OpenDevice() {
  HeldErrors complaints;
  SDL_AudioSpec wanted{};
  wanted.freq = Speaker::kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBlockSamples;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) return false;
  complaints.Show();
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOut::Play(const std::vector<int16_t>& made) {
  if (made.empty()) return;
  if (volume_ < 100) {
    scaled_ = made;
    ApplyVolume(scaled_, volume_);
  }
  const std::vector<int16_t>& samples = volume_ < 100 ? scaled_ : made;
  const bool silent = std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; });
  silent_run_ = silent ? std::min(silent_run_ + static_cast<int>(samples.size()), kIdleSamples) : 0;
  if (device_ != 0 && silent_run_ == kIdleSamples) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  sounding_ = !silent;
  if (device_ == 0 && (silent || !OpenDevice())) return;
  int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / sizeof(int16_t));
  if (queued == 0) {
    SDL_QueueAudio(device_, silence_.data(), static_cast<Uint32>(silence_.size() * sizeof(int16_t)));
    queued = kCushionSamples;
  }
  // The queue is kept between a quarter and twice the cushion, wider than the swing of the
  // device taking its blocks, so that only a drift of the clocks brings a correction; only
  // a stall of the host overflows it.
  const std::vector<int16_t> fitted =
      FitToQueue(samples, queued, {kCushionSamples / 4, 2 * kCushionSamples});
  const int room = std::max(kMaxQueuedSamples - queued, 0);
  const int count = std::min(static_cast<int>(fitted.size()), room);
  const int16_t* newest = fitted.data() + fitted.size() - count;
  SDL_QueueAudio(device_, newest, static_cast<Uint32>(count * sizeof(int16_t)));
}

// The device takes a block at the start of each of its periods, wherever the host is: a
// sleep shorter than a period meets at most one, and is safe while the queue holds a block.
// Longer sleeps would need a deeper queue, and a sound would be heard later after its key.
int64_t AudioOut::RoomMicros() const {
  if (device_ == 0 || !sounding_) return INT64_MAX;
  const bool holds_a_block = SDL_GetQueuedAudioSize(device_) / sizeof(int16_t) >= kBlockSamples;
  return (holds_a_block ? kBlockMicros : 0) - kLateWakeMicros;
}

}  // namespace platform::sdl
