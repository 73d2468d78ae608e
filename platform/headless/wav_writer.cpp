#include "platform/headless/wav_writer.h"

#include <bit>

#include <fstream>
#include <utility>

namespace platform::headless {
namespace {

using Bytes = std::vector<uint8_t>;

void AppendLittleEndian(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void AppendTag(Bytes& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// The 44-byte header of a canonical PCM file: RIFF, a 16-byte fmt chunk, then data.
Bytes Header(size_t data_bytes, int rate, int bits_per_sample) {
  const uint32_t block_align = static_cast<uint32_t>(bits_per_sample / 8);
  Bytes out;
  AppendTag(out, "RIFF");
  AppendLittleEndian(out, static_cast<uint32_t>(36 + data_bytes + (data_bytes & 1)), 4);
  AppendTag(out, "WAVE");
  AppendTag(out, "fmt ");
  AppendLittleEndian(out, 16, 4);
  AppendLittleEndian(out, 1, 2);  // PCM
  AppendLittleEndian(out, 1, 2);  // mono
  AppendLittleEndian(out, static_cast<uint32_t>(rate), 4);
  AppendLittleEndian(out, static_cast<uint32_t>(rate) * block_align, 4);
  AppendLittleEndian(out, block_align, 2);
  AppendLittleEndian(out, static_cast<uint32_t>(bits_per_sample), 2);
  AppendTag(out, "data");
  AppendLittleEndian(out, static_cast<uint32_t>(data_bytes), 4);
  return out;
}

bool WriteFile(const std::string& path, Bytes bytes) {
  if (bytes.size() & 1) bytes.push_back(0);  // RIFF chunks are padded to an even size
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return !file.fail();
}

// What fits in the 32-bit RIFF size field, header included.
bool Representable(size_t data_bytes, int rate) {
  return rate > 0 && data_bytes <= 0xFFFFFFFFu - 44;
}

}  // namespace

bool WavStream::Open(const std::string& path, int rate) {
  Close();
  if (!Representable(0, rate)) return false;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return false;
  rate_ = rate;
  data_bytes_ = 0;
  failed_ = false;
  const Bytes header = Header(0, rate, 16);
  failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
  return !failed_;
}

bool WavStream::Append(const std::vector<int16_t>& samples) {
  if (file_ == nullptr || failed_) return false;
  if (samples.empty()) return true;
  if (!Representable(data_bytes_ + samples.size() * 2, rate_)) return !(failed_ = true);
  // A minute of sound is 5.8 MB: where the samples are little-endian already they go out as
  // they are.
  const size_t size = samples.size() * 2;
  if constexpr (std::endian::native == std::endian::little) {
    failed_ = std::fwrite(samples.data(), 1, size, file_) != size;
  } else {
    Bytes bytes;
    bytes.reserve(size);
    for (int16_t sample : samples) AppendLittleEndian(bytes, static_cast<uint16_t>(sample), 2);
    failed_ = std::fwrite(bytes.data(), 1, size, file_) != size;
  }
  data_bytes_ += size;
  return !failed_;
}

bool WavStream::Close() {
  if (file_ == nullptr) return false;
  const Bytes header = Header(data_bytes_, rate_, 16);
  bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
            std::fwrite(header.data(), 1, header.size(), file_) == header.size();
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  WavStream stream;
  return stream.Open(path, rate) && stream.Append(samples) && stream.Close();
}

bool WriteWav8(const std::string& path, const uint8_t* pcm, size_t length, int rate) {
  if (!Representable(length, rate)) return false;
  Bytes bytes = Header(length, rate, 8);
  bytes.insert(bytes.end(), pcm, pcm + length);
  return WriteFile(path, std::move(bytes));
}

}  // namespace platform::headless
