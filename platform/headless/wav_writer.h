// RIFF WAVE files of mono PCM: the machine's 16-bit speaker output from the headless host,
// and the game's unsigned 8-bit samples for the asset exporter.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform::headless {

// A 16-bit mono file written as the sound comes, so that a long run never holds it all;
// Close puts the final sizes into the header.
class WavStream {
 public:
  WavStream() = default;
  ~WavStream() { Close(); }
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;

  bool Open(const std::string& path, int rate);
  // False once the file has failed or grown past what a WAV file can describe.
  bool Append(const std::vector<int16_t>& samples);
  bool Close();

 private:
  std::FILE* file_ = nullptr;
  int rate_ = 0;
  size_t data_bytes_ = 0;
  bool failed_ = false;
};

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate);
bool WriteWav8(const std::string& path, const uint8_t* pcm, size_t length, int rate);

}  // namespace platform::headless
