// RIFF WAVE files of mono PCM: the machine's 16-bit speaker output from the headless host,
// and the game's unsigned 8-bit samples for the asset exporter.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::headless {

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate);
bool WriteWav8(const std::string& path, const uint8_t* pcm, size_t length, int rate);

}  // namespace platform::headless
