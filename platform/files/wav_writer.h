// SPDX-License-Identifier: GPL-3.0-or-later
// RIFF WAVE files of mono PCM: the machine's 16-bit speaker output from the headless host,
// and the game's unsigned 8-bit samples for the asset exporter.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/sparse_writer.h"

namespace platform::files {

// A 16-bit mono file written as the sound comes, so that a long run never holds it all.
// Its header is right whenever it stops: at Close, once it is full, and after a failed write
// (it then counts the whole samples that reached the file). Silence in a regular file is left
// as holes, so an hour of it takes next to no disk and no writing.
class WavStream {
 public:
  // What the 32-bit sizes of the header can count, in whole samples: about 12.4 hours at 48 kHz.
  static constexpr size_t kMostDataBytes = (0xFFFFFFFFu - 44) & ~size_t{1};

  explicit WavStream(size_t most_data_bytes = kMostDataBytes) : most_data_bytes_(most_data_bytes) {}
  ~WavStream() { Close(); }
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;

  enum class State { Writing, Full, Failed };

  // False with error() set when the file cannot be made.
  bool Open(const std::string& path, int rate);
  // Writes what still fits; the samples past a full file are dropped.
  State Append(const std::vector<int16_t>& samples);
  // Puts the final sizes into the header; false if the file failed at any point.
  bool Close();

  State state() const { return state_; }
  // Why the file failed: what the system said.
  const std::string& error() const { return error_; }

 private:
  bool WriteSamples(const int16_t* samples, size_t count);
  bool WriteHeader();
  void Fail(int error_number);
  void CountWhatReachedTheFile();

  size_t most_data_bytes_;
  std::string path_;
  std::FILE* file_ = nullptr;
  SparseWriter data_;
  int rate_ = 0;
  size_t data_bytes_ = 0;
  State state_ = State::Writing;
  std::string error_;
};

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate);
// False when the file cannot be written, with the reason in `reason` where one is given.
bool WriteWav8(const std::string& path, const uint8_t* pcm, size_t length, int rate, std::string* reason = nullptr);

}  // namespace platform::files
