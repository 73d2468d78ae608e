// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker's sound on the desktop's loudspeaker: 48 kHz mono through an SDL queue kept
// short, so that a sound is heard within a few tens of milliseconds of being made.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform::sdl {

class AudioOut {
 public:
  // The device takes the queue's samples a block at a time, once a block's time.
  static constexpr int kBlockSamples = 480;  // 10 ms
  // Queued audio starts after this much silence, a cushion for the gaps between pushes.
  static constexpr int kCushionSamples = 480;  // 10 ms
  // What the queue holds at most; a machine running ahead loses its oldest samples.
  static constexpr int kMaxQueuedSamples = 1440;  // 30 ms

  AudioOut() = default;
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // After this much silence the device is closed, so that the sound system's thread stops
  // waking for it, and opened again with the next sound.
  static constexpr int kIdleSamples = 48000;  // 1 s

  // False without a device: the game then runs silently.
  bool Open();
  void Play(const std::vector<int16_t>& samples);
  // Microseconds until the device would take a block that the queue does not hold, less a
  // margin for a late wake; INT64_MAX while nothing queued is heard.
  int64_t RoomMicros() const;
  // 0 to 100 percent of the speaker's loudness, from the next Play on.
  void SetVolume(int percent) { volume_ = percent; }

 private:
  bool OpenDevice();

  SDL_AudioDeviceID device_ = 0;
  int volume_ = 100;
  std::vector<int16_t> scaled_;  // the samples at the volume, when it is below 100
  int silent_run_ = 0;  // samples of silence in a row, up to kIdleSamples
  bool sounding_ = false;  // the last samples queued were not all silent
  std::vector<int16_t> silence_ = std::vector<int16_t>(kCushionSamples, 0);
};

}  // namespace platform::sdl
