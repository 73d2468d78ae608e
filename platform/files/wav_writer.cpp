// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/wav_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <utility>

#include "platform/files/host_files.h"

namespace platform::files {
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

bool WriteFile(const std::string& path, Bytes bytes, std::string* reason) {
  if (bytes.size() & 1) bytes.push_back(0);  // RIFF chunks are padded to an even size
  std::string error;
  if (WriteOutputFile(path, bytes, error)) return true;
  if (reason != nullptr) *reason = error;
  return false;
}

// What fits in the 32-bit RIFF size field, header included.
bool Representable(size_t data_bytes, int rate) {
  return rate > 0 && data_bytes <= 0xFFFFFFFFu - 44;
}

}  // namespace

bool WavStream::Open(const std::string& path, int rate) {
  Close();
  path_ = path;
  rate_ = rate;
  data_bytes_ = 0;
  state_ = State::Writing;
  error_.clear();
  if (!Representable(0, rate)) {
    error_ = "no such sample rate";
    state_ = State::Failed;
    return false;
  }
  file_ = OpenOutput(path, false, error_);
  if (file_ == nullptr) {
    state_ = State::Failed;
    return false;
  }
  data_.Start(file_, 44);
  if (!WriteHeader()) Fail(errno);
  return state_ != State::Failed;
}

WavStream::State WavStream::Append(const std::vector<int16_t>& samples) {
  if (file_ == nullptr || state_ != State::Writing) return state_;
  const size_t room = (most_data_bytes_ - data_bytes_) / 2;
  const size_t count = std::min(samples.size(), room);
  if (count != 0 && !WriteSamples(samples.data(), count)) {
    Fail(errno);
    return state_;
  }
  data_bytes_ += count * 2;
  if (count < samples.size() || data_bytes_ + 2 > most_data_bytes_) {
    state_ = State::Full;
    if (!WriteHeader()) Fail(errno);
  }
  return state_;
}

bool WavStream::Close() {
  if (file_ == nullptr) return state_ != State::Failed;
  if (state_ != State::Failed && !WriteHeader()) Fail(errno);
  if (file_ != nullptr && std::fclose(file_) != 0 && state_ != State::Failed) {
    file_ = nullptr;
    Fail(errno);
  }
  file_ = nullptr;
  return state_ != State::Failed;
}

// A minute of sound is 5.8 MB: where the samples are little-endian already they go out as
// they are.
bool WavStream::WriteSamples(const int16_t* samples, size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    return data_.Write(reinterpret_cast<const uint8_t*>(samples), count * 2);
  } else {
    Bytes bytes;
    bytes.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) AppendLittleEndian(bytes, static_cast<uint16_t>(samples[i]), 2);
    return data_.Write(bytes.data(), bytes.size());
  }
}

// The header at the start, after all of the sound so far, the file left where the sound goes on.
bool WavStream::WriteHeader() {
  const Bytes header = Header(data_bytes_, rate_, 16);
  return data_.Finish() && std::fseek(file_, 0, SEEK_SET) == 0 &&
         std::fwrite(header.data(), 1, header.size(), file_) == header.size() &&
         std::fseek(file_, 0, SEEK_END) == 0 && std::fflush(file_) == 0;
}

void WavStream::Fail(int error_number) {
  state_ = State::Failed;
  error_ = Reason(error_number);
  if (file_ != nullptr) std::fclose(file_);  // what is still buffered may or may not get out
  file_ = nullptr;
  CountWhatReachedTheFile();
}

// After a failed write only the file knows how much of the sound it holds: the header is
// rewritten for the whole samples there, and a half sample is cut off. A silence passed over
// before the failed write counts too: the file is made long enough to hold it.
void WavStream::CountWhatReachedTheFile() {
  const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 44) {
    const size_t reached = std::max(static_cast<size_t>(status.st_size), data_.sure_end());
    data_bytes_ = std::min(reached - 44, most_data_bytes_) & ~size_t{1};
    const Bytes header = Header(data_bytes_, rate_, 16);
    if (pwrite(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size())) {
      (void)!ftruncate(fd, static_cast<off_t>(44 + data_bytes_));
    }
  }
  close(fd);
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  WavStream stream;
  return stream.Open(path, rate) && stream.Append(samples) == WavStream::State::Writing && stream.Close();
}

bool WriteWav8(const std::string& path, const uint8_t* pcm, size_t length, int rate, std::string* reason) {
  if (!Representable(length, rate)) return false;
  Bytes bytes = Header(length, rate, 8);
  bytes.insert(bytes.end(), pcm, pcm + length);
  return WriteFile(path, std::move(bytes), reason);
}

}  // namespace platform::files
